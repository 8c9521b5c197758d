#pragma once

#include "common/Text.h"

namespace vd {

// Whether a reply of the face-match or a recognition endpoint says that the access token is
// invalid (error_code 110) or expired (111): the one case in which a new token can help.
bool rejectsAccessToken(const Text& reply);

}  // namespace vd
