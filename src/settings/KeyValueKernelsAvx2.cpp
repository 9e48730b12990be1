// The block loops of KeyValueKernels.cpp once more, built for processors with AVX2: only this
// file is built with AVX2 switched on, and the program runs what it holds only where the
// processor has it (KeyValueKernels::activePath).
#define VERBEXA_KEY_VALUE_KERNELS_TWIN
#include "settings/KeyValueKernels.cpp"
