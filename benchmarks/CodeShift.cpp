// Code that is never run, placed in front of the program's own: VELKRA_CODE_SHIFT bytes of text in
// the first object the linker is given after the C start-up files, so that every function of the
// program's libraries sits that many bytes further on. Their text sections are aligned to 16
// bytes, so a multiple of 16 moves them whole: the same instructions, the same alignment inside 16
// bytes, only their place in a 64-byte line differs. Built only when the CMake option
// VELKRA_CODE_SHIFT is not 0; benchmarks/codeShift.sh sets the full runs of the four shifts side
// by side.
#define VELKRA_CODE_SHIFT_TEXT(bytes) #bytes
#define VELKRA_CODE_SHIFT_BYTES(bytes) VELKRA_CODE_SHIFT_TEXT(bytes)

asm(".pushsection .text\n"
    ".balign 16\n"
    ".skip " VELKRA_CODE_SHIFT_BYTES(VELKRA_CODE_SHIFT) "\n"
    ".popsection");
