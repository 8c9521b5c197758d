#include "http/HttpClient.h"

namespace vd {

void HttpClient::abortTransfer() const { session_.abandonTransfers(); }

}  // namespace vd
