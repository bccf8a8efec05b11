#pragma once

#include <string>

// The C library's settings with its heaps backed by transparent huge pages where the system grants
// them on request (glibc.malloc.hugetlb=1), given the settings the user started with (null when
// unset). A start touches tens of megabytes of fresh memory, and one 2 MiB page stands in for 512
// page faults, the largest single cost of a start on a virtual machine. A hugetlb value the user
// set stays as it is; any other setting is kept, and the new one joins it after a ':'.
std::string tunablesWithHugePageHeap(const char *existing);

// Sets GLIBC_TUNABLES to the above for the programs this process starts or becomes; false when it
// already asked for them, so there is nothing to start again for.
bool askForHugePageHeap();
