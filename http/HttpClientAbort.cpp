/*
 * Abandons the session's transfer, if any, even while an exchange runs.
 */
#include "http/HttpClient.h"

namespace vd {

void HttpClient::abortTransfer() const {
    if (session_) session_->abandon();
}

}  // namespace vd
