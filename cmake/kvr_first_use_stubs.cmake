# cmake -DNM=<nm> -DOBJDUMP=<objdump> -DLIBRARY=<library file> -DOUTPUT=<file.S> -P kvr_first_use_stubs.cmake
# Writes the trampolines through which a program calls a shared library it opens on first use (see
# cmake/KvrFirstUse.cmake): one hidden function symbol per function the library exports ('T' in `nm -D`: never
# weak, indirect or data symbols, nor a symbol version that is not the default one), each an indirect jump
# through a slot of its own. Every slot starts at an entry that passes the symbol's index to the library's
# resolver (src/common/first_use.h), which opens the library, looks the symbol up, fills the slot and jumps on.
# Also the descriptor the resolver reads: the soname (kept in the section .kvr_opened_libraries, where the
# licence check reads what a program opens on first use), the symbol names with their versions, the slots.
# x86-64 ELF (System V calling convention) only.
foreach(var NM OBJDUMP LIBRARY OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "kvr_first_use_stubs.cmake: ${var} is not set")
  endif()
endforeach()

execute_process(COMMAND "${OBJDUMP}" -p "${LIBRARY}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT dump MATCHES "SONAME +([^\n ]+)")
  message(FATAL_ERROR "cannot read the soname of ${LIBRARY} (with ${OBJDUMP})")
endif()
set(soname "${CMAKE_MATCH_1}")

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIBRARY} (with ${NM})")
endif()
string(REPLACE "\n" ";" symbols "${symbols}")

set(stubs "")
set(slots "")
set(names "")
set(offsets "")
set(count 0)
foreach(line IN LISTS symbols)
  # "<address> T <name>", "<address> T <name>@@<default version>"; "<name>@<version>" is an older version a
  # program linked today never binds to.
  if(NOT line MATCHES "^[0-9a-f]+ T ([A-Za-z0-9_.$]+)(@@([A-Za-z0-9_.]+))?$")
    continue()
  endif()
  set(name "${CMAKE_MATCH_1}")
  set(version "${CMAKE_MATCH_3}")
  string(APPEND stubs
    "\t.globl\t${name}\n\t.hidden\t${name}\n\t.type\t${name}, @function\n${name}:\n\t.cfi_startproc\n"
    "\tjmpq\t*.Lslots+${count}*8(%rip)\n.Lfirst${count}:\n\tmovl\t$${count}, %r11d\n\tjmp\t.Lresolve\n"
    "\t.cfi_endproc\n\t.size\t${name}, .-${name}\n")
  string(APPEND slots "\t.quad\t.Lfirst${count}\n")
  string(APPEND names ".Lname${count}:\n\t.asciz\t\"${name}\"\n\t.asciz\t\"${version}\"\n")
  string(APPEND offsets "\t.long\t.Lname${count}-.Lnames\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} exports no function")
endif()

file(WRITE "${OUTPUT}.tmp" "/* Trampolines of ${soname}: ${count} functions, generated from ${LIBRARY}. */
\t.text
\t.p2align 4
/* Every first call: %r11d holds the symbol's index. The argument registers are kept while the resolver runs
   (general ones, %rax with a variadic call's vector count, %r10, %xmm0-7), then the call goes on to the
   resolved function as if made to it directly: no frame of ours stays on the stack. */
.Lresolve:
\t.cfi_startproc
\tpushq\t%rbp
\t.cfi_def_cfa_offset 16
\t.cfi_offset %rbp, -16
\tmovq\t%rsp, %rbp
\t.cfi_def_cfa_register %rbp
\tsubq\t$192, %rsp
\tandq\t$-16, %rsp
\tmovq\t%rdi, 0(%rsp)
\tmovq\t%rsi, 8(%rsp)
\tmovq\t%rdx, 16(%rsp)
\tmovq\t%rcx, 24(%rsp)
\tmovq\t%r8, 32(%rsp)
\tmovq\t%r9, 40(%rsp)
\tmovq\t%rax, 48(%rsp)
\tmovq\t%r10, 56(%rsp)
\tmovaps\t%xmm0, 64(%rsp)
\tmovaps\t%xmm1, 80(%rsp)
\tmovaps\t%xmm2, 96(%rsp)
\tmovaps\t%xmm3, 112(%rsp)
\tmovaps\t%xmm4, 128(%rsp)
\tmovaps\t%xmm5, 144(%rsp)
\tmovaps\t%xmm6, 160(%rsp)
\tmovaps\t%xmm7, 176(%rsp)
\tleaq\t.Llibrary(%rip), %rdi
\tmovl\t%r11d, %esi
\tcall\tkvr_first_use_resolve@PLT
\tmovq\t%rax, %r11
\tmovq\t0(%rsp), %rdi
\tmovq\t8(%rsp), %rsi
\tmovq\t16(%rsp), %rdx
\tmovq\t24(%rsp), %rcx
\tmovq\t32(%rsp), %r8
\tmovq\t40(%rsp), %r9
\tmovq\t48(%rsp), %rax
\tmovq\t56(%rsp), %r10
\tmovaps\t64(%rsp), %xmm0
\tmovaps\t80(%rsp), %xmm1
\tmovaps\t96(%rsp), %xmm2
\tmovaps\t112(%rsp), %xmm3
\tmovaps\t128(%rsp), %xmm4
\tmovaps\t144(%rsp), %xmm5
\tmovaps\t160(%rsp), %xmm6
\tmovaps\t176(%rsp), %xmm7
\tleave
\t.cfi_def_cfa %rsp, 8
\tjmpq\t*%r11
\t.cfi_endproc

${stubs}
/* The slots: each the resolved function once its first call is made, its first-call entry until then. */
\t.data
\t.p2align 3
.Lslots:
${slots}
/* The descriptor (struct kvr::first_use::Library): soname, names, offsets, slots, count, handle. */
\t.p2align 3
.Llibrary:
\t.quad\t.Lsoname
\t.quad\t.Lnames
\t.quad\t.Loffsets
\t.quad\t.Lslots
\t.long\t${count}
\t.long\t0
\t.quad\t0

\t.section\t.kvr_opened_libraries,\"a\"
.Lsoname:
\t.asciz\t\"${soname}\"

/* Each symbol's name, then its version (empty for none); a section of its own, apart from the constant data
   the licence check reads library names from. */
\t.section\t.kvr_first_use_names,\"a\"
.Lnames:
${names}
\t.p2align 2
.Loffsets:
${offsets}
\t.section\t.note.GNU-stack,\"\",@progbits
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
