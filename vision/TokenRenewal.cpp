#include "vision/TokenRenewal.h"

#include "common/TextSearch.h"
#include "json/JsonDocument.h"

namespace vd {

bool rejectsAccessToken(const Text& reply) {
    // Replies carrying a picture's result are long; only error replies name the code.
    if (findText(reply, "error_code") < 1) return false;
    JsonDocument doc;
    if (!doc.parse(reply) || doc.typeOf("error_code") != JsonDocument::kTypeNumber) return false;
    const Text code = doc.getText("error_code");
    return code == "110" || code == "111";
}

}  // namespace vd
