// PENDING: the MFD pages that rotate their pictures (and so set this matrix)
// are not built; the matrix stays the identity.
#include "cockpit/mfd_pending.h"

std::int64_t MfdMatrix[3][3] = {{0x7FFF, 0, 0}, {0, 0x7FFF, 0}, {0, 0, 0x7FFF}};
