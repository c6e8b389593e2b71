// The plausibility model's tables, taken into the program from the files beside this one as
// the assembler reads them, byte for byte: no generated source, nothing derived at build time.
// The build names this folder in ZELHOST_MODEL_DIR.
#include "zelhost/model/plausibility_model.h"

#define ZELHOST_TEXT(x) #x
#define ZELHOST_EXPANDED_TEXT(x) ZELHOST_TEXT(x)
// A C name as the assembler sees it: with the platform's prefix (an underscore on 32-bit
// Windows, none elsewhere).
#define ZELHOST_SYMBOL(name) ZELHOST_EXPANDED_TEXT(__USER_LABEL_PREFIX__) #name
#ifdef _WIN32
#define ZELHOST_READ_ONLY ".section .rdata,\"dr\"\n"
#else
#define ZELHOST_READ_ONLY ".section .rodata\n"
#endif
#define ZELHOST_TABLE(name, file) \
  ".globl " ZELHOST_SYMBOL(name) "\n"               \
  ".balign 64\n" ZELHOST_SYMBOL(name) ":\n"         \
  ".incbin \"" ZELHOST_MODEL_DIR "/" file "\"\n"

__asm__(ZELHOST_READ_ONLY ZELHOST_TABLE(zelhost_letter_model, "letter_model.bin")
            ZELHOST_TABLE(zelhost_word_filter, "word_filter.bin") ".text\n");
