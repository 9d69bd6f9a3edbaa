/*
 * Holds the word lists that context help searches: C keywords, preprocessor words, C library
 * functions, assembler mnemonics and directives, kernel services and kernel objects. It also turns
 * a clicked word into a help call or a tip. clicked_word_start finds where the word under a click
 * begins. HelpOnWord cuts the word from there and picks the lists by document kind, and find_word
 * scans a list for an exact match. For calls and kernel objects, tip_text builds text in which
 * each 0x01 byte is followed by a colour number, and the caller's HelpSeam shows the tip or opens
 * a topic of a help file. The tables are const, and every list except the mnemonics must stay
 * grouped by ascending first character, because find_word stops early on that order.
 */
#include "ide/frame/keyword_tables.h"

#include "ide/frame/text_model.h"
#include "ide/project/paths.h"

namespace vesk {

namespace {

// Each list ends its table in the design with an empty row; here the end
// of the vector is that row.
// C keywords: pop-up topics of "CPOP.HLP".
const std::vector<KeywordRow> ckeywords = {
    {14, 0, "", "auto", "", ""},
    {8, 0, "", "break", "", ""},
    {3, 0, "", "case", "", ""},
    {18, 0, "", "char", "", ""},
    {28, 0, "", "const", "", ""},
    {9, 0, "", "continue", "", ""},
    {4, 0, "", "default", "", ""},
    {6, 0, "", "do", "", ""},
    {23, 0, "", "double", "", ""},
    {1, 0, "", "else", "", ""},
    {26, 0, "", "enum", "", ""},
    {12, 0, "", "extern", "", ""},
    {22, 0, "", "float", "", ""},
    {7, 0, "", "for", "", ""},
    {10, 0, "", "goto", "", ""},
    {1, 0, "", "if", "", ""},
    {20, 0, "", "int", "", ""},
    {21, 0, "", "long", "", ""},
    {15, 0, "", "register", "", ""},
    {11, 0, "", "return", "", ""},
    {19, 0, "", "short", "", ""},
    {29, 0, "", "signed", "", ""},
    {31, 0, "", "sizeof", "", ""},
    {13, 0, "", "static", "", ""},
    {24, 0, "", "struct", "", ""},
    {2, 0, "", "switch", "", ""},
    {16, 0, "", "typedef", "", ""},
    {25, 0, "", "union", "", ""},
    {30, 0, "", "unsigned", "", ""},
    {17, 0, "", "void", "", ""},
    {32, 0, "", "volatile", "", ""},
    {5, 0, "", "while", "", ""},
};

// Going by how tip_text and c_help use them, rows read as topic, type kind, return type, key,
// arguments and description. Every key here starts with '#', so the early stop in find_word ends
// the scan at the first row only for a word whose first byte is below '#'. c_help only reports a
// match in this list and makes no tip or help call for it.
const std::vector<KeywordRow> preprocessorwords = {
    {0, 0, "", "#define", "", ""},
    {0, 0, "", "#elif", "", ""},
    {0, 0, "", "#else", "", ""},
    {0, 0, "", "#endif", "", ""},
    {0, 0, "", "#if", "", ""},
    {0, 0, "", "#ifdef", "", ""},
    {0, 0, "", "#ifndef", "", ""},
    {0, 0, "", "#include", "", ""},
    {0, 0, "", "#line", "", ""},
    {0, 0, "", "#pragma", "", ""},
    {0, 0, "", "#undef", "", ""},
};

// C library functions: topics of "CLIB.HLP".
const std::vector<KeywordRow> libraryfunctions = {
    {2, 0, "", "_asm", "(<string constant>)", "Generate Inline Assembly Code"},
    {4, 0, "void ", "abort", "({void})", "Abort the Program"},
    {3, 0, "int ", "abs", "({int} i)", "Absolute Value of an Integer"},
    {5, 0, "double ", "acos", "({double} x)", "Arc Cosine"},
    {6, 0, "double ", "asin", "({double} x)", "Arc Sine"},
    {7, 0, "double ", "atan", "({double} x)", "Arc Tangent"},
    {8, 0, "double ", "atan2", "({double} y, {double} x)", "Arc Tangent of y/x"},
    {9, 0, "double ", "atof", "({char} *s)", "Convert a String to a Double"},
    {10, 0, "int ", "atoi", "({char} *s)", "Convert a String to an Integer"},
    {11, 0, "long ", "atol", "({char} *s)", "Convert a String to a Long"},
    {12, 0, "void *", "calloc", "({unsigned int} n, {unsigned int} size)", "Allocate and Clear Space on the Heap"},
    {13, 0, "double ", "ceil", "({double} x)", "Round Up to an Integer"},
    {14, 0, "double ", "cos", "({double} x)", "Cosine"},
    {15, 0, "double ", "cosh", "({double} x)", "Hyperbolic Cosine"},
    {16, 0, "div_t ", "div", "({int} num, {int} den)", "Quotient and Remainder of an Integer Division"},
    {17, 0, "void ", "exit", "({int} status)", "End the Program"},
    {18, 0, "double ", "exp", "({double} x)", "Exponential"},
    {19, 0, "double ", "fabs", "({double} x)", "Absolute Value of a Double"},
    {20, 0, "double ", "floor", "({double} x)", "Round Down to an Integer"},
    {21, 0, "double ", "fmod", "({double} x, {double} y)", "Remainder of a Division"},
    {22, 0, "void ", "free", "({void} *ptr)", "Free Space on the Heap"},
    {23, 0, "double ", "frexp", "({double} x, {int} *exp)", "Split into Fraction and Exponent"},
    {24, 0, "int ", "getchar", "({void})", "Get a Character"},
    {25, 0, "char *", "gets", "({char} *s)", "Get a Line"},
    {26, 0, "int ", "isalnum", "({int} c)", "Test for a Letter or a Digit"},
    {27, 0, "int ", "isalpha", "({int} c)", "Test for a Letter"},
    {28, 0, "int ", "iscntrl", "({int} c)", "Test for a Control Character"},
    {29, 0, "int ", "isdigit", "({int} c)", "Test for a Digit"},
    {30, 0, "int ", "isgraph", "({int} c)", "Test for a Graphic Character"},
    {31, 0, "int ", "islower", "({int} c)", "Test for a Lower Case Letter"},
    {32, 0, "int ", "isprint", "({int} c)", "Test for a Printing Character"},
    {33, 0, "int ", "ispunct", "({int} c)", "Test for a Punctuation Character"},
    {34, 0, "int ", "isspace", "({int} c)", "Test for a White Space Character"},
    {35, 0, "int ", "isupper", "({int} c)", "Test for an Upper Case Letter"},
    {36, 0, "int ", "isxdigit", "({int} c)", "Test for a Hexadecimal Digit"},
    {37, 0, "long ", "labs", "({long} l)", "Absolute Value of a Long"},
    {38, 0, "double ", "ldexp", "({double} x, {int} exp)", "Multiply by a Power of Two"},
    {39, 0, "ldiv_t ", "ldiv", "({long} num, {long} den)", "Quotient and Remainder of a Long Division"},
    {40, 0, "double ", "log", "({double} x)", "Natural Logarithm"},
    {41, 0, "double ", "log10", "({double} x)", "Common Logarithm"},
    {42, 0, "void ", "longjmp", "({jmp_buf} env, {int} val)", "Jump to a Saved Context"},
    {43, 0, "void *", "malloc", "({unsigned int} nbytes)", "Allocate Space on the Heap"},
    {44, 0, "", "max", "(a, b)", "Larger of Two Values"},
    {45, 0, "void *", "memchr", "({void} *s, {int} c, {unsigned int} n)", "Find a Character in Memory"},
    {46, 0, "int ", "memcmp", "({void} *s1, {void} *s2, {unsigned int} n)", "Compare Memory"},
    {47, 0, "void *", "memcpy", "({void} *s1, {void} *s2, {unsigned int} n)", "Copy Memory"},
    {48, 0, "void *", "memmove", "({void} *s1, {void} *s2, {unsigned int} n)", "Copy Overlapping Memory"},
    {49, 0, "void *", "memset", "({void} *s, {int} c, {unsigned int} n)", "Fill Memory"},
    {50, 0, "", "min", "(a, b)", "Smaller of Two Values"},
    {51, 0, "double ", "modf", "({double} x, {double} *ip)", "Split into Integer and Fraction"},
    {52, 0, "double ", "pow", "({double} x, {double} y)", "Raise to a Power"},
    {53, 0, "int ", "printf", "({char} *format, ...)", "Formatted Output"},
    {54, 0, "int ", "putchar", "({int} c)", "Put a Character"},
    {55, 0, "int ", "puts", "({char} *s)", "Put a Line"},
    {56, 0, "int ", "rand", "({void})", "Pseudo-Random Number"},
    {57, 0, "void *", "realloc", "({void} *ptr, {unsigned int} nbytes)", "Change the Size of Space on the Heap"},
    {58, 0, "void *", "sbreak", "({int} size)", "Extend the Heap"},
    {59, 0, "int ", "scanf", "({char} *format, ...)", "Formatted Input"},
    {60, 0, "int ", "setjmp", "({jmp_buf} env)", "Save a Context"},
    {61, 0, "double ", "sin", "({double} x)", "Sine"},
    {62, 0, "double ", "sinh", "({double} x)", "Hyperbolic Sine"},
    {63, 0, "int ", "sprintf", "({char} *s, {char} *format, ...)", "Formatted Output into a String"},
    {64, 0, "double ", "sqrt", "({double} x)", "Square Root"},
    {65, 0, "void ", "srand", "({unsigned int} seed)", "Seed the Pseudo-Random Numbers"},
    {66, 0, "int ", "sscanf", "({char} *s, {char} *format, ...)", "Formatted Input from a String"},
    {67, 0, "char *", "strcat", "({char} *s1, {char} *s2)", "Append a String"},
    {68, 0, "char *", "strchr", "({char} *s, {int} c)", "Find a Character in a String"},
    {69, 0, "int ", "strcmp", "({char} *s1, {char} *s2)", "Compare Strings"},
    {70, 0, "char *", "strcpy", "({char} *s1, {char} *s2)", "Copy a String"},
    {71, 0, "unsigned int ", "strcspn", "({char} *s1, {char} *s2)", "Length of a Prefix without Given Characters"},
    {72, 0, "unsigned int ", "strlen", "({char} *s)", "Length of a String"},
    {73, 0, "char *", "strncat", "({char} *s1, {char} *s2, {unsigned int} n)", "Append Part of a String"},
    {74, 0, "int ", "strncmp", "({char} *s1, {char} *s2, {unsigned int} n)", "Compare Parts of Strings"},
    {75, 0, "char *", "strncpy", "({char} *s1, {char} *s2, {unsigned int} n)", "Copy Part of a String"},
    {76, 0, "char *", "strpbrk", "({char} *s1, {char} *s2)", "Find One of Given Characters"},
    {77, 0, "char *", "strrchr", "({char} *s, {int} c)", "Find the Last Occurrence of a Character"},
    {78, 0, "unsigned int ", "strspn", "({char} *s1, {char} *s2)", "Length of a Prefix of Given Characters"},
    {79, 0, "char *", "strstr", "({char} *s1, {char} *s2)", "Find a String in a String"},
    {80, 0, "double ", "strtod", "({char} *s, {char} **end)", "Convert a String to a Double"},
    {81, 0, "long ", "strtol", "({char} *s, {char} **end, {int} base)", "Convert a String to a Long"},
    {82, 0, "unsigned long ", "strtoul", "({char} *s, {char} **end, {int} base)", "Convert a String to an Unsigned Long"},
    {83, 0, "double ", "tan", "({double} x)", "Tangent"},
    {84, 0, "double ", "tanh", "({double} x)", "Hyperbolic Tangent"},
    {85, 0, "int ", "tolower", "({int} c)", "Convert to Lower Case"},
    {86, 0, "int ", "toupper", "({int} c)", "Convert to Upper Case"},
    {87, 0, "", "va_arg", "({va_list} ap, type)", "Next Variable Argument"},
    {88, 0, "void ", "va_end", "({va_list} ap)", "End the Variable Arguments"},
    {89, 0, "void ", "va_start", "({va_list} ap, parmN)", "Start the Variable Arguments"},
};

// find_word never stops this list early, so a lookup that misses compares every row. The topics
// are all 0 and asm_help only reports the match, so these rows serve to recognise words rather
// than to open help.
const std::vector<KeywordRow> mnemonics = {
    {0, 0, "", "aba", "", ""}, {0, 0, "", "abx", "", ""}, {0, 0, "", "aby", "", ""}, {0, 0, "", "adca", "", ""}, {0, 0, "", "adcb", "", ""}, {0, 0, "", "adda", "", ""}, {0, 0, "", "addb", "", ""}, {0, 0, "", "addd", "", ""},
    {0, 0, "", "anda", "", ""}, {0, 0, "", "andb", "", ""}, {0, 0, "", "asl", "", ""}, {0, 0, "", "asla", "", ""}, {0, 0, "", "aslb", "", ""}, {0, 0, "", "asld", "", ""}, {0, 0, "", "asr", "", ""}, {0, 0, "", "asra", "", ""},
    {0, 0, "", "asrb", "", ""}, {0, 0, "", "bcc", "", ""}, {0, 0, "", "bclr", "", ""}, {0, 0, "", "bcs", "", ""}, {0, 0, "", "beq", "", ""}, {0, 0, "", "bge", "", ""}, {0, 0, "", "bgt", "", ""}, {0, 0, "", "bhi", "", ""},
    {0, 0, "", "bhs", "", ""}, {0, 0, "", "bita", "", ""}, {0, 0, "", "bitb", "", ""}, {0, 0, "", "ble", "", ""}, {0, 0, "", "blo", "", ""}, {0, 0, "", "bls", "", ""}, {0, 0, "", "blt", "", ""}, {0, 0, "", "bmi", "", ""},
    {0, 0, "", "bne", "", ""}, {0, 0, "", "bpl", "", ""}, {0, 0, "", "bra", "", ""}, {0, 0, "", "brclr", "", ""}, {0, 0, "", "brn", "", ""}, {0, 0, "", "brset", "", ""}, {0, 0, "", "bset", "", ""}, {0, 0, "", "bsr", "", ""},
    {0, 0, "", "bvc", "", ""}, {0, 0, "", "bvs", "", ""}, {0, 0, "", "cba", "", ""}, {0, 0, "", "clc", "", ""}, {0, 0, "", "cli", "", ""}, {0, 0, "", "clr", "", ""}, {0, 0, "", "clra", "", ""}, {0, 0, "", "clrb", "", ""},
    {0, 0, "", "clv", "", ""}, {0, 0, "", "cmpa", "", ""}, {0, 0, "", "cmpb", "", ""}, {0, 0, "", "com", "", ""}, {0, 0, "", "coma", "", ""}, {0, 0, "", "comb", "", ""}, {0, 0, "", "cpd", "", ""}, {0, 0, "", "cpx", "", ""},
    {0, 0, "", "cpy", "", ""}, {0, 0, "", "daa", "", ""}, {0, 0, "", "dec", "", ""}, {0, 0, "", "deca", "", ""}, {0, 0, "", "decb", "", ""}, {0, 0, "", "des", "", ""}, {0, 0, "", "dex", "", ""}, {0, 0, "", "dey", "", ""},
    {0, 0, "", "eora", "", ""}, {0, 0, "", "eorb", "", ""}, {0, 0, "", "fdiv", "", ""}, {0, 0, "", "idiv", "", ""}, {0, 0, "", "inc", "", ""}, {0, 0, "", "inca", "", ""}, {0, 0, "", "incb", "", ""}, {0, 0, "", "ins", "", ""},
    {0, 0, "", "inx", "", ""}, {0, 0, "", "iny", "", ""}, {0, 0, "", "jmp", "", ""}, {0, 0, "", "jsr", "", ""}, {0, 0, "", "ldaa", "", ""}, {0, 0, "", "ldab", "", ""}, {0, 0, "", "ldd", "", ""}, {0, 0, "", "lds", "", ""},
    {0, 0, "", "ldx", "", ""}, {0, 0, "", "ldy", "", ""}, {0, 0, "", "lsl", "", ""}, {0, 0, "", "lsla", "", ""}, {0, 0, "", "lslb", "", ""}, {0, 0, "", "lsld", "", ""}, {0, 0, "", "lsr", "", ""}, {0, 0, "", "lsra", "", ""},
    {0, 0, "", "lsrb", "", ""}, {0, 0, "", "lsrd", "", ""}, {0, 0, "", "mul", "", ""}, {0, 0, "", "neg", "", ""}, {0, 0, "", "nega", "", ""}, {0, 0, "", "negb", "", ""}, {0, 0, "", "nop", "", ""}, {0, 0, "", "oraa", "", ""},
    {0, 0, "", "orab", "", ""}, {0, 0, "", "psha", "", ""}, {0, 0, "", "pshb", "", ""}, {0, 0, "", "pshx", "", ""}, {0, 0, "", "pshy", "", ""}, {0, 0, "", "pula", "", ""}, {0, 0, "", "pulb", "", ""}, {0, 0, "", "pulx", "", ""},
    {0, 0, "", "puly", "", ""}, {0, 0, "", "rol", "", ""}, {0, 0, "", "rola", "", ""}, {0, 0, "", "rolb", "", ""}, {0, 0, "", "ror", "", ""}, {0, 0, "", "rora", "", ""}, {0, 0, "", "rorb", "", ""}, {0, 0, "", "rti", "", ""},
    {0, 0, "", "rts", "", ""}, {0, 0, "", "sba", "", ""}, {0, 0, "", "sbca", "", ""}, {0, 0, "", "sbcb", "", ""}, {0, 0, "", "sec", "", ""}, {0, 0, "", "sei", "", ""}, {0, 0, "", "sev", "", ""}, {0, 0, "", "staa", "", ""},
    {0, 0, "", "stab", "", ""}, {0, 0, "", "std", "", ""}, {0, 0, "", "stop", "", ""}, {0, 0, "", "sts", "", ""}, {0, 0, "", "stx", "", ""}, {0, 0, "", "sty", "", ""}, {0, 0, "", "suba", "", ""}, {0, 0, "", "subb", "", ""},
    {0, 0, "", "subd", "", ""}, {0, 0, "", "swi", "", ""}, {0, 0, "", "tab", "", ""}, {0, 0, "", "tap", "", ""}, {0, 0, "", "tba", "", ""}, {0, 0, "", "test", "", ""}, {0, 0, "", "tpa", "", ""}, {0, 0, "", "tst", "", ""},
    {0, 0, "", "tsta", "", ""}, {0, 0, "", "tstb", "", ""}, {0, 0, "", "tsx", "", ""}, {0, 0, "", "tsy", "", ""}, {0, 0, "", "txs", "", ""}, {0, 0, "", "tys", "", ""}, {0, 0, "", "wai", "", ""}, {0, 0, "", "xgdx", "", ""},
    {0, 0, "", "xgdy", "", ""},
};

// Keys such as "dc.b" and "xref.l" contain a dot. In non-C documents is_word_break splits only on
// bytes up to space and on 127, so a dotted word reaches find_word whole. The rows must stay
// ordered by first character, because the scan stops at the first key that starts with a later
// character.
const std::vector<KeywordRow> directives = {
    {0, 0, "", "abs", "", ""}, {0, 0, "", "align", "", ""}, {0, 0, "", "base", "", ""}, {0, 0, "", "bsct", "", ""}, {0, 0, "", "bss", "", ""}, {0, 0, "", "clist", "", ""}, {0, 0, "", "dc", "", ""}, {0, 0, "", "dc.b", "", ""},
    {0, 0, "", "dc.l", "", ""}, {0, 0, "", "dc.w", "", ""}, {0, 0, "", "dcb", "", ""}, {0, 0, "", "dcb.b", "", ""}, {0, 0, "", "dcb.l", "", ""}, {0, 0, "", "dcb.w", "", ""}, {0, 0, "", "dlist", "", ""}, {0, 0, "", "ds.b", "", ""},
    {0, 0, "", "ds.l", "", ""}, {0, 0, "", "ds.w", "", ""}, {0, 0, "", "else", "", ""}, {0, 0, "", "elsec", "", ""}, {0, 0, "", "end", "", ""}, {0, 0, "", "endc", "", ""}, {0, 0, "", "endif", "", ""}, {0, 0, "", "endm", "", ""},
    {0, 0, "", "equ", "", ""}, {0, 0, "", "even", "", ""}, {0, 0, "", "fail", "", ""}, {0, 0, "", "fcb", "", ""}, {0, 0, "", "fcc", "", ""}, {0, 0, "", "fdb", "", ""}, {0, 0, "", "hilo", "", ""}, {0, 0, "", "if", "", ""},
    {0, 0, "", "ifc", "", ""}, {0, 0, "", "ifeq", "", ""}, {0, 0, "", "ifge", "", ""}, {0, 0, "", "ifgt", "", ""}, {0, 0, "", "ifle", "", ""}, {0, 0, "", "iflt", "", ""}, {0, 0, "", "ifnc", "", ""}, {0, 0, "", "ifne", "", ""},
    {0, 0, "", "include", "", ""}, {0, 0, "", "list", "", ""}, {0, 0, "", "macro", "", ""}, {0, 0, "", "mexit", "", ""}, {0, 0, "", "mlist", "", ""}, {0, 0, "", "nol", "", ""}, {0, 0, "", "nolist", "", ""}, {0, 0, "", "nopage", "", ""},
    {0, 0, "", "offset", "", ""}, {0, 0, "", "org", "", ""}, {0, 0, "", "page", "", ""}, {0, 0, "", "plen", "", ""}, {0, 0, "", "rmb", "", ""}, {0, 0, "", "section", "", ""}, {0, 0, "", "set", "", ""}, {0, 0, "", "spc", "", ""},
    {0, 0, "", "switch", "", ""}, {0, 0, "", "tabs", "", ""}, {0, 0, "", "title", "", ""}, {0, 0, "", "ttl", "", ""}, {0, 0, "", "xdef", "", ""}, {0, 0, "", "xref", "", ""}, {0, 0, "", "xrefb", "", ""}, {0, 0, "", "xref.b", "", ""},
    {0, 0, "", "xref.l", "", ""}, {0, 0, "", "xref.w", "", ""}, {0, 0, "", "zpage", "", ""},
};

// Kernel services: topics of "KERNEL.HLP".
const std::vector<KeywordRow> kernelservices = {
    {1, 1, "KSRC ", "KS_ack", "([SEMA] sema)", "ACKNOWLEDGE A SEMAPHORE"},
    {2, 0, "void *", "KS_alloc", "([MAP] map)", "ALLOCATE A BLOCK FROM A PARTITION"},
    {3, 1, "MAP ", "KS_alloc_part", "({size_t} size, {size_t} count)", "ALLOCATE A DYNAMIC PARTITION"},
    {4, 1, "TASK ", "KS_alloc_task", "({void})", "ALLOCATE A DYNAMIC TASK"},
    {5, 0, "CLKBLK *", "KS_alloc_timer", "({void})", "ALLOCATE A TIMER BLOCK"},
    {6, 0, "void *", "KS_alloct", "([MAP] map, [TICKS] period)", "ALLOCATE A BLOCK, WAITING AT MOST A PERIOD"},
    {7, 0, "void *", "KS_allocw", "([MAP] map)", "ALLOCATE A BLOCK, WAITING FOR ONE"},
    {8, 0, "void ", "KS_block", "([TASK] start, [TASK] end)", "BLOCK A RANGE OF TASKS"},
    {9, 1, "MAP ", "KS_create_part", "({void *} area, {size_t} size, {size_t} count)", "CREATE A PARTITION IN A GIVEN AREA"},
    {10, 0, "void ", "KS_defpart", "([MAP] map, {void *} area, {size_t} size, {size_t} count)", "DEFINE A PARTITION"},
    {11, 0, "void ", "KS_defmboxsema", "([MBOX] mbox, [SEMA] sema)", "DEFINE THE SEMAPHORE OF A MAILBOX"},
    {12, 0, "void ", "KS_defpriority", "([TASK] task, [PRIORITY] priority)", "DEFINE THE PRIORITY OF A TASK"},
    {13, 0, "void ", "KS_defqsema", "([QUEUE] queue, [SEMA] sema, [QCOND] cond)", "DEFINE A QUEUE SEMAPHORE"},
    {14, 0, "void ", "KS_defqueue", "([QUEUE] queue, {size_t} width, {int} depth, {void *} body, {int} count)", "DEFINE A QUEUE"},
    {15, 0, "void ", "KS_defres", "([RESOURCE] resource, [TASK] owner, {int} level)", "DEFINE A RESOURCE"},
    {16, 0, "void ", "KS_defslice", "([TASK] task, [TICKS] slice)", "DEFINE THE TIME SLICE OF A TASK"},
    {17, 0, "void ", "KS_deftask", "([TASK] task, [PRIORITY] priority, {char *} stack, {size_t} size, {void (*)(void)} entry)", "DEFINE A TASK"},
    {18, 0, "void ", "KS_deftask_arg", "([TASK] task, {void *} argument)", "DEFINE THE ARGUMENT OF A TASK"},
    {19, 0, "void ", "KS_deftime", "({long} time)", "DEFINE THE TIME OF DAY"},
    {20, 1, "KSRC ", "KS_delay", "([TASK] task, [TICKS] period)", "DELAY A TASK FOR A PERIOD OF TIME"},
    {21, 1, "KSRC ", "KS_dequeuet", "([QUEUE] queue, {void *} entry, [TICKS] period)", "GET AN ENTRY FROM A QUEUE, WAITING AT MOST A PERIOD"},
    {22, 0, "void ", "KS_dequeuew", "([QUEUE] queue, {void *} entry)", "GET AN ENTRY FROM A QUEUE, WAITING FOR ONE"},
    {23, 1, "TICKS ", "KS_elapse", "([TICKS] *stamp)", "TIME ELAPSED SINCE A STAMP"},
    {24, 1, "KSRC ", "KS_enqueue", "([QUEUE] queue, {void *} entry)", "PUT AN ENTRY INTO A QUEUE"},
    {25, 1, "KSRC ", "KS_enqueuet", "([QUEUE] queue, {void *} entry, [TICKS] period)", "PUT AN ENTRY INTO A QUEUE, WAITING AT MOST A PERIOD"},
    {26, 0, "void ", "KS_enqueuew", "([QUEUE] queue, {void *} entry)", "PUT AN ENTRY INTO A QUEUE, WAITING FOR ROOM"},
    {27, 1, "KSRC ", "KS_execute", "([TASK] task)", "START A TASK"},
    {28, 0, "void ", "KS_free", "([MAP] map, {void *} block)", "FREE A BLOCK TO ITS PARTITION"},
    {29, 0, "void *", "KS_free_part", "([MAP] map)", "FREE A DYNAMIC PARTITION"},
    {30, 0, "void ", "KS_free_timer", "([CLKBLK] *timer)", "FREE A TIMER BLOCK"},
    {31, 0, "size_t ", "KS_inqmap", "([MAP] map)", "SIZE OF THE BLOCKS OF A PARTITION"},
    {32, 1, "PRIORITY ", "KS_inqpriority", "([TASK] task)", "PRIORITY OF A TASK"},
    {33, 0, "int ", "KS_inqqueue", "([QUEUE] queue)", "NUMBER OF ENTRIES IN A QUEUE"},
    {34, 1, "TASK ", "KS_inqres", "([RESOURCE] resource)", "OWNER OF A RESOURCE"},
    {35, 1, "SSTATE ", "KS_inqsema", "([SEMA] sema)", "STATE OF A SEMAPHORE"},
    {36, 1, "TICKS ", "KS_inqslice", "([TASK] task)", "TIME SLICE OF A TASK"},
    {37, 1, "TASK ", "KS_inqtask", "({void})", "NUMBER OF THE CURRENT TASK"},
    {38, 0, "void *", "KS_inqtask_arg", "([TASK] task)", "ARGUMENT OF A TASK"},
    {39, 0, "long ", "KS_inqtime", "({void})", "TIME OF DAY"},
    {40, 1, "TICKS ", "KS_inqtimer", "([CLKBLK] *timer)", "TIME LEFT ON A TIMER"},
    {41, 0, "FRAME *", "KS_ISRexit", "([FRAME] *frame, [SEMA] sema)", "LEAVE AN INTERRUPT SERVICE ROUTINE"},
    {42, 0, "void ", "KS_ISRsignal", "([SEMA] sema)", "SIGNAL A SEMAPHORE FROM AN INTERRUPT"},
    {43, 0, "void ", "KS_ISRtick", "({void})", "ANNOUNCE A CLOCK TICK FROM AN INTERRUPT"},
    {44, 1, "KSRC ", "KS_lock", "([RESOURCE] resource)", "LOCK A RESOURCE"},
    {45, 1, "KSRC ", "KS_lockt", "([RESOURCE] resource, [TICKS] period)", "LOCK A RESOURCE, WAITING AT MOST A PERIOD"},
    {46, 1, "KSRC ", "KS_lockw", "([RESOURCE] resource)", "LOCK A RESOURCE, WAITING FOR IT"},
    {47, 0, "void ", "KS_nop", "({void})", "DO NOTHING IN THE KERNEL"},
    {48, 0, "void ", "KS_pend", "([SEMA] sema)", "SET A SEMAPHORE PENDING"},
    {49, 0, "void ", "KS_pendm", "([SEMA] *list)", "SET A LIST OF SEMAPHORES PENDING"},
    {50, 0, "void ", "KS_purgequeue", "([QUEUE] queue)", "EMPTY A QUEUE"},
    {51, 0, "RTXCMSG *", "KS_receive", "([MBOX] mbox, [TASK] task)", "RECEIVE A MESSAGE"},
    {52, 0, "RTXCMSG *", "KS_receivet", "([MBOX] mbox, [TASK] task, [TICKS] period)", "RECEIVE A MESSAGE, WAITING AT MOST A PERIOD"},
    {53, 0, "RTXCMSG *", "KS_receivew", "([MBOX] mbox, [TASK] task)", "RECEIVE A MESSAGE, WAITING FOR ONE"},
    {54, 1, "KSRC ", "KS_restart_timer", "([CLKBLK] *timer, [TICKS] period, [TICKS] cycle)", "RESTART A TIMER"},
    {55, 0, "void ", "KS_resume", "([TASK] task)", "RESUME A SUSPENDED TASK"},
    {56, 0, "void ", "KS_send", "([MBOX] mbox, [RTXCMSG] *message, [PRIORITY] priority, [SEMA] sema)", "SEND A MESSAGE"},
    {57, 1, "KSRC ", "KS_sendt", "([MBOX] mbox, [RTXCMSG] *message, [PRIORITY] priority, [SEMA] sema, [TICKS] period)", "SEND A MESSAGE, WAITING AT MOST A PERIOD FOR ITS RECEIPT"},
    {58, 0, "void ", "KS_sendw", "([MBOX] mbox, [RTXCMSG] *message, [PRIORITY] priority, [SEMA] sema)", "SEND A MESSAGE, WAITING FOR ITS RECEIPT"},
    {59, 1, "KSRC ", "KS_signal", "([SEMA] sema)", "SIGNAL A SEMAPHORE"},
    {60, 0, "void ", "KS_signalm", "([SEMA] *list)", "SIGNAL A LIST OF SEMAPHORES"},
    {61, 0, "CLKBLK *", "KS_start_timer", "([CLKBLK] *timer, [TICKS] period, [TICKS] cycle, [SEMA] sema)", "START A TIMER"},
    {62, 1, "KSRC ", "KS_stop_timer", "([CLKBLK] *timer)", "STOP A TIMER"},
    {63, 0, "void ", "KS_suspend", "([TASK] task)", "SUSPEND A TASK"},
    {64, 0, "void ", "KS_terminate", "([TASK] task)", "TERMINATE A TASK"},
    {65, 0, "void ", "KS_unblock", "([TASK] start, [TASK] end)", "UNBLOCK A RANGE OF TASKS"},
    {66, 1, "KSRC ", "KS_unlock", "([RESOURCE] resource)", "UNLOCK A RESOURCE"},
    {67, 0, "int ", "KS_user", "({int (*)(void *)} function, {void *} argument)", "RUN A USER FUNCTION IN THE KERNEL"},
    {68, 1, "KSRC ", "KS_wait", "([SEMA] sema)", "WAIT FOR A SEMAPHORE"},
    {69, 1, "SEMA ", "KS_waitm", "([SEMA] *list)", "WAIT FOR ONE OF A LIST OF SEMAPHORES"},
    {70, 1, "KSRC ", "KS_waitt", "([SEMA] sema, [TICKS] period)", "WAIT FOR A SEMAPHORE AT MOST A PERIOD"},
    {71, 1, "KSRC ", "KS_yield", "({void})", "YIELD TO A TASK OF THE SAME PRIORITY"},
};

// The description is the whole tip body after the name. It starts with a space and can hold line
// breaks, as QCOND, SSTATE and TSTATE do, and tip_text copies it unchanged, so its layout shows as
// written.
const std::vector<KeywordRow> kernelobjects = {
    {0, 0, "", "CLKBLK", "", " Timer (Clock) block"},
    {0, 0, "", "FPREGS", "", " The Floating Point Registers of a task"},
    {0, 0, "", "FRAME", "", " The Stack Frame of an interrupted process"},
    {0, 0, "", "KSRC", "", " Kernel Service Return Code"},
    {0, 0, "", "KTCB", "", " The Constant Task Control Block"},
    {0, 0, "", "MAP", "", " A Memory Partition identifier"},
    {0, 0, "", "MBOX", "", " A MailBox identifier"},
    {0, 0, "", "MHEADER", "", " A Message Header"},
    {0, 0, "", "PHEADER", "", " A Memory Partition Header"},
    {0, 0, "", "PKHEADER", "", " The Constant Partition Header"},
    {0, 0, "", "PRIORITY", "", " The Priority of a Task or a Message"},
    {0, 0, "", "QCOND", "", " Queue conditions:\n  QNE  Queue Not Empty\n  QNF  Queue Not Full\n  QE   Queue Empty\n  QF   Queue Full"},
    {0, 0, "", "QKHEADER", "", " The Constant Queue Header"},
    {0, 0, "", "QHEADER", "", " A Queue Header"},
    {0, 0, "", "QUEUE", "", " A Queue identifier"},
    {0, 0, "", "RC_GOOD", "", " return code from Kernel Service"},
    {0, 0, "", "RC_WAIT_CONFLICT", "", " return code from Kernel Service"},
    {0, 0, "", "RC_NO_TIMERS", "", " return code from Kernel Service"},
    {0, 0, "", "RC_TIMER_INACTIVE", "", " return code from Kernel Service"},
    {0, 0, "", "RC_TIMER_ILLEGAL", "", " return code from Kernel Service"},
    {0, 0, "", "RC_TIMEOUT", "", " return code from Kernel Service"},
    {0, 0, "", "RC_QUEUE_FULL", "", " return code from Kernel Service"},
    {0, 0, "", "RC_QUEUE_EMPTY", "", " return code from Kernel Service"},
    {0, 0, "", "RC_BUSY", "", " return code from Kernel Service"},
    {0, 0, "", "RC_ILLEGAL_TASK", "", " return code from Kernel Service"},
    {0, 0, "", "RC_ACTIVE_TASK", "", " return code from Kernel Service"},
    {0, 0, "", "RC_NO_YIELD", "", " return code from Kernel Service"},
    {0, 0, "", "RC_MISSED_EVENT", "", " return code from Kernel Service"},
    {0, 0, "", "RESOURCE", "", " A Resource identifier"},
    {0, 0, "", "RHEADER", "", " A Resource Header"},
    {0, 0, "", "RTXCMSG", "", " A Message Envelope"},
    {0, 0, "", "SEMA", "", " A Semaphore identifier"},
    {0, 0, "", "SSTATE", "", " Semaphore states:\n  SEMA_PENDING\n  SEMA_DONE"},
    {0, 0, "", "TASK", "", " A Task identifier"},
    {0, 0, "", "TCB", "", " The Task Control Block"},
    {0, 0, "", "TICKS", "", " Units of time maintained by RTXC"},
    {0, 0, "", "TSTATE", "", " Task states:\n  INACTIVE\n  QUEUE_WAIT\n  SEMAPHORE_WAIT\n  MSG_WAIT\n  BLOCK_WAIT\n  DELAY_WAIT\n  SUSPFLG\n  RESOURCE_WAIT\n  PARTITION_WAIT"},
};

// Compares the two bytes as signed char, so a byte of 0x80 or above ranks below every ASCII byte.
// find_word uses this as its order test: a row key starting with 'b' against a word starting with
// 'a' returns true and ends the scan.
bool signed_greater(char a, char b) { return static_cast<signed char>(a) > static_cast<signed char>(b); }

// Gives the byte that follows each 0x01 mark. The code here uses 1 for argument text, 2 for the
// description, 5 for C types, 6 for library names, 8 for kernel service names, and 9 for bracketed
// types, type-kind-1 kernel return types and kernel object names.
char colour_mark(int colour) { return static_cast<char>(colour); }

// "{type}" and "[type]" of an argument list as colour changes.
std::string marked_arguments(std::string_view arguments) {
    // Example: "({int} i)" becomes "(", 0x01 5, "int", 0x01 1, " i)". Brackets are not paired up,
    // so a "{" with no closing brace leaves colour 5 on the rest of the list.
    std::string out;
    for (char c : arguments) {
        // A brace marks a C type in colour 5 and a square bracket marks a kernel type in colour 9,
        // which is the colour kernel object tips give those same names.
        if (c == '{' || c == '[') {
            out += '\x01';
            out += colour_mark(c == '{' ? 5 : 9);
        } else if (c == '}' || c == ']') {
            // Every closing brace or bracket writes colour 1, the colour tip_text sets before the
            // argument list, so the text after a type returns to the argument colour.
            out += "\x01\x01";
        } else {
            out += c;
        }
    }
    return out;
}

// Headers count as C here, so both get the C word rules and the C lists.
bool is_c_kind(std::uint8_t kind) { return kind == DOC_C || kind == DOC_HEADER; }
// Listings count as neither C nor assembler on their own: HelpOnWord runs both lookups for them,
// and is_word_break gives them the non-C rule.
bool is_listing(std::uint8_t kind) { return kind == DOC_LISTING || kind == DOC_ABSLISTING; }

bool is_word_break(char c, std::uint8_t kind) {
    // The unsigned value puts bytes of 0x80 and above over ' ', so non-C kinds treat them as word
    // bytes.
    unsigned char u = static_cast<unsigned char>(c);
    // In C, identifier bytes and '#' stay inside the word, so "#define" reaches the preprocessor
    // list whole, while '(' and '.' end a word.
    if (is_c_kind(kind)) return !(IsIdentChar(u) || c == '#');
    // Every other kind breaks only on control bytes, space and 127, so punctuation stays in the
    // word; "dc.b" stays one word, and so does "printf(x)".
    return u <= ' ' || u == 127;
}

}  // namespace

// Maps each list to its table. Every enumerator has a case, and the return after the switch is
// reached only for a value outside them, which falls back to the C keywords.
const std::vector<KeywordRow>& word_rows(WordList list) {
    switch (list) {
    case WordList::CKeyword: return ckeywords;
    case WordList::Preprocessor: return preprocessorwords;
    case WordList::Library: return libraryfunctions;
    case WordList::Mnemonic: return mnemonics;
    case WordList::Directive: return directives;
    case WordList::KernelService: return kernelservices;
    case WordList::KernelObject: return kernelobjects;
    }
    return ckeywords;
}

// Scans a list for an exact, case-sensitive match. For every list except Mnemonic, it returns null
// at the first row whose key starts above word[0]. For example, "int" in the C keywords passes
// auto through if, because none of them starts above 'i', and then matches. "abc" stops at
// "break", and "zap" runs to the end.
const KeywordRow* find_word(WordList list, std::string_view word) {
    // An empty word returns null before word[0] is read, so every lookup of an empty word fails.
    if (word.empty()) return nullptr;
    for (const KeywordRow& row : word_rows(list)) {
        if (list != WordList::Mnemonic && signed_greater(row.key[0], word[0])) return nullptr;
        // Only the whole key matches, so "in" or "integer" find nothing even though "int" is
        // present.
        if (row.key == word) return &row;
    }
    return nullptr;
}

namespace {
// Returns the key's length, which equals the word's length because the match is exact, or 0 when
// the word is not in the list.
std::size_t matched(WordList list, std::string_view word) {
    const KeywordRow* row = find_word(list, word);
    return row ? row->key.size() : 0;
}
}  // namespace

// Each of these returns the word's length when it is in that list and 0 otherwise; for example,
// CKeywordWord("while") is 5 and CKeywordWord("While") is 0.
std::size_t CKeywordWord(std::string_view word) { return matched(WordList::CKeyword, word); }
std::size_t PreprocessorWord(std::string_view word) { return matched(WordList::Preprocessor, word); }
std::size_t LibraryFunctionWord(std::string_view word) { return matched(WordList::Library, word); }
std::size_t MnemonicWord(std::string_view word) { return matched(WordList::Mnemonic, word); }
std::size_t DirectiveWord(std::string_view word) { return matched(WordList::Directive, word); }
std::size_t KernelServiceWord(std::string_view word) { return matched(WordList::KernelService, word); }
std::size_t KernelObjectWord(std::string_view word) { return matched(WordList::KernelObject, word); }

// Builds the tip body from colour marks and row text. A kernel object tip is its name in colour 9,
// a blank line, then the description. Any other row gives return type, name, argument list, a
// blank line, then the description in colour 2. For example, KS_ack gives 0x01 9 "KSRC ", 0x01 8
// "KS_ack", 0x01 1 "(", 0x01 9 "SEMA", 0x01 1 " sema)", "\n\n", 0x01 2, then the description.
std::string tip_text(WordList list, const KeywordRow& row) {
    std::string text;
    // Appends one mark: 0x01, then the colour byte.
    auto colour = [&](int c) {
        text += '\x01';
        text += colour_mark(c);
    };
    if (list == WordList::KernelObject) {
        colour(9);
        text += row.key;
        // Colour 1 is set before the blank line, so the description that follows shows in colour
        // 1, not the colour 2 that the other tips use.
        colour(1);
        text += "\n\n";
        text += row.description;
        return text;
    }
    bool kernel = list == WordList::KernelService;
    // Only a kernel service with type kind 1 gives its return type colour 9. Library rows and
    // kernel rows of type kind 0 use 5.
    colour(kernel && row.typekind == 1 ? 9 : 5);
    // An empty return type, as for _asm, max and min, still writes its mark, so two marks come in
    // a row.
    text += row.returntype;
    // Kernel service names use colour 8, and every other list uses colour 6.
    colour(kernel ? 8 : 6);
    text += row.key;
    colour(1);
    text += marked_arguments(row.arguments);
    text += "\n\n";
    colour(2);
    text += row.description;
    return text;
}

// Only the three lists that get tips have a title; any other list gets an empty view.
std::string_view tip_title(WordList list) {
    switch (list) {
    case WordList::Library: return "Library Function";
    case WordList::KernelService: return "KERNEL Service";
    case WordList::KernelObject: return "KERNEL Object";
    default: return "";
    }
}

namespace {

// The lists tried for a C source, in order; the library and the kernel
// services only for a word followed by "(".
std::optional<WordList> c_help(std::string_view word, bool paren, HelpSeam& seam) {
    // C keywords are tried first and never get a tip. A nonzero topic opens the CPOP.HLP pop-up;
    // "if" and "else" share topic 1. The keyword is reported whether or not a help call happens.
    if (const KeywordRow* row = find_word(WordList::CKeyword, word)) {
        if (row->topic != 0) seam.help("CPOP.HLP", HelpCommand::ContextPopup, row->topic);
        return WordList::CKeyword;
    }
    struct Tipped { WordList list; std::string_view file; };
    // Built once. Library is tried before KernelService, so this order decides which list answers
    // a name that is found in both.
    static const Tipped calls[] = {{WordList::Library, "CLIB.HLP"}, {WordList::KernelService, "KERNEL.HLP"}};
    // Without a following "(", a library or kernel service name is not looked up in these lists,
    // so "abs" alone finds nothing unless a later list has it.
    if (paren) {
        for (const Tipped& t : calls) {
            if (const KeywordRow* row = find_word(t.list, word)) {
                // The help topic opens only when tip returns true and the row's topic is nonzero.
                // For example, "_asm(" shows its tip and, if tip returns true, opens topic 2 of
                // CLIB.HLP. The list is reported either way.
                if (seam.tip(tip_title(t.list), tip_text(t.list, *row), true) && row->topic != 0)
                    seam.help(t.file, HelpCommand::Context, row->topic);
                return t.list;
            }
        }
    }
    // Kernel objects are checked with or without a "(". Their tip passes false as the last
    // argument, tip's result is ignored, and no help topic is opened.
    if (const KeywordRow* row = find_word(WordList::KernelObject, word)) {
        seam.tip(tip_title(WordList::KernelObject), tip_text(WordList::KernelObject, *row), false);
        return WordList::KernelObject;
    }
    // Preprocessor words are only reported; no tip or help call is made. A word in none of the
    // lists gives nullopt.
    if (find_word(WordList::Preprocessor, word)) return WordList::Preprocessor;
    return std::nullopt;
}

// Mnemonics are tried before directives. A word that is in both lists is reported as a mnemonic,
// and neither list causes a tip or a help call.
std::optional<WordList> asm_help(std::string_view word) {
    if (find_word(WordList::Mnemonic, word)) return WordList::Mnemonic;
    if (find_word(WordList::Directive, word)) return WordList::Directive;
    return std::nullopt;
}

}  // namespace

// text must start at the word, as clicked_word_start returns it, and the word runs up to the first
// break byte for the kind. Spaces and tabs between the word and "(" still count as a call. For
// example, in C "KS_wait (s)" gives the word "KS_wait", paren is true, and the word is found in
// the kernel services.
std::optional<WordList> HelpOnWord(std::string_view text, std::uint8_t kind, HelpSeam& seam) {
    std::size_t end = 0;
    while (end < text.size() && !is_word_break(text[end], kind)) ++end;
    std::string_view word = text.substr(0, end);
    std::size_t next = end;
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
    // paren is false when the word ends the text or is followed by anything other than blanks and
    // "(".
    bool paren = next < text.size() && text[next] == '(';

    std::optional<WordList> found;
    // An empty word falls through every find_word and yields nullopt, and any help or tip calls
    // happen inside c_help.
    if (is_c_kind(kind) || is_listing(kind)) found = c_help(word, paren, seam);
    // Listings run both lookups. The C result wins, and the assembler result is used only when C
    // found nothing; "if" in a listing is reported as a C keyword rather than as the directive
    // "if". Kinds that are not C, header, listing or assembler find nothing.
    if (kind == DOC_ASM || is_listing(kind)) {
        std::optional<WordList> asmfound = asm_help(word);
        if (!found) found = asmfound;
    }
    return found;
}

// Returns the byte index where the word under display column column begins. The loop walks bytes
// while the running column, advanced by next_column with the tab width, has not passed column, and
// moves start past each break byte it sees. For example, in C, if each byte takes one column, "a =
// foo" with column 5 visits bytes 0 to 5; the last break is the space at 3, so the result is 4,
// the start of "foo".
std::size_t clicked_word_start(std::string_view line, std::int32_t column, std::uint8_t kind, std::int32_t tabwidth) {
    std::size_t start = 0;
    std::int32_t col = 0;
    // The byte at the clicked column is itself visited, so a click on a break byte returns the
    // index after it. A negative column skips the loop and returns 0, and a column past the end
    // returns the start of the last word.
    for (std::size_t i = 0; i < line.size() && col <= column; ++i) {
        if (is_word_break(line[i], kind)) start = i + 1;
        col = next_column(col, line[i], tabwidth);
    }
    return start;
}

}  // namespace vesk
