/* A program that opens a library by its soname on first use, as the staged programs open libcurl or
   libarchive, and links no library besides the C runtime: the licence check must name the library it opens. */
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
    (void)argv;
    if (argc > 1) {
        void* library = dlopen("libgdbm.so.6", RTLD_NOW | RTLD_LOCAL);
        printf("%s\n", library != NULL ? "opened" : "not opened");
    }
    return 0;
}
