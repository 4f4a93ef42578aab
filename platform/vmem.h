// Virtual address space: reserve a range with no access, commit pages of it
// read-write, decommit them again (their contents are dropped, a later commit
// reads zeros) and release the range. The 64 KB-aligned block allocator of
// core/memory is the caller.
#pragma once

#include <cstddef>

namespace plat {

// Size of a page of the address space (a power of two, 4096 on x86-64).
std::size_t pageSize();

// Reserves bytes of address space that may not be touched until committed.
// Returns its page-aligned start, or nullptr when no space was reserved.
void* reserveAddressSpace(std::size_t bytes);

// Makes [address, address + bytes) readable and writable. The range must lie
// in a reservation and start on a page. Pages never written read as zero.
// false when the system refused (nothing changed then).
bool commitPages(void* address, std::size_t bytes);

// Takes the pages back: their contents are discarded and any access to them
// faults until they are committed again. false when the system refused.
bool decommitPages(void* address, std::size_t bytes);

// Gives a whole reservation back; address and bytes are those of the reserve.
void releaseAddressSpace(void* address, std::size_t bytes);

}  // namespace plat
