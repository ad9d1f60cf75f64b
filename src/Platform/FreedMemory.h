#pragma once

// Gives the memory the process has freed back to the system. The allocator keeps freed blocks
// for later requests, and big ones scattered among those still in use stay counted against the
// process: a video decoder torn down, or one whose frames were let go, can leave hundreds of
// megabytes so. Costs a walk over the allocator's free lists; where the C library offers no
// such call, does nothing.
void giveBackFreedMemory();
