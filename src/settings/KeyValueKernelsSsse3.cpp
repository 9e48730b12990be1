// The block loops of KeyValueKernels.cpp once more, built for processors with SSSE3: only this
// file is built with SSSE3 switched on, and the program runs what it holds only where the
// processor has it (KeyValueKernels::activePath).
#define VERBEXA_KEY_VALUE_KERNELS_TWIN
#include "settings/KeyValueKernels.cpp"
