#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Hands back to the system the memory that large data just dropped left free: glibc
// keeps freed memory in its heaps, and a worker thread's heap only shrinks from the top.
inline void ReturnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
