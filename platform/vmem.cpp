#include "platform/vmem.h"

#include <sys/mman.h>
#include <unistd.h>

namespace plat {

std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

void* reserveAddressSpace(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    // No access and no swap reservation: untouched address space costs nothing.
    void* address = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return address == MAP_FAILED ? nullptr : address;
}

bool commitPages(void* address, std::size_t bytes) {
    if (bytes == 0) return true;
    return mprotect(address, bytes, PROT_READ | PROT_WRITE) == 0;
}

bool decommitPages(void* address, std::size_t bytes) {
    if (bytes == 0) return true;
    // Mapping fresh inaccessible pages over the range drops the old ones in one
    // step, so the memory goes back to the system and a new commit reads zeros.
    void* result = mmap(address, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
    return result != MAP_FAILED;
}

void releaseAddressSpace(void* address, std::size_t bytes) {
    if (address != nullptr && bytes != 0) munmap(address, bytes);
}

}  // namespace plat
