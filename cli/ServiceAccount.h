#pragma once

#include <optional>
#include <string>

#include "common/Text.h"

namespace vd::cli {

// The keys the service is asked with, and where they came from.
struct ServiceAccount {
    Text apiKey;
    Text secretKey;
    std::string source;  // "saved account", "environment", "built-in"
    Text host;           // the saved account's host; empty: the built-in one
};

// The account saved in the desktop's secret store (the keys) and the settings file (the host),
// as the window saves it; none when the store has no account or does not answer.
std::optional<ServiceAccount> savedAccount();

// The saved account, else VISION_DESK_API_KEY and VISION_DESK_SECRET_KEY (both set and not
// empty), else the keys built into the program.
ServiceAccount chooseAccount();

}  // namespace vd::cli
