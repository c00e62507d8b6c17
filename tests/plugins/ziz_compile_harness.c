/*
 * A program built by the compiled-.ziz test with the system C compiler: it includes one generated .ziz file
 * (ZIZ_FILE) and prints the calibration it defines (ZIZ_SYMBOL) through kvr_ziz_describe.
 */
#include "ziz_describe.c"

#include ZIZ_FILE

int main(void) {
    char* text = kvr_ziz_describe(&ZIZ_SYMBOL);
    fputs(text, stdout);
    free(text);
    return 0;
}
