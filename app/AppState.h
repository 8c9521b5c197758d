#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/Text.h"
#include "json/JsonDocument.h"
#include "vision/VisionApiClient.h"

namespace vd {

class BatchWindow;

// The program's global state: one of each for the whole run.
struct AppState {
    // Service objects: made before the main window, destroyed by exitCleanup.
    std::unique_ptr<VisionApiClient> visionClient;
    std::unique_ptr<JsonDocument> jsonDoc;

    std::int32_t startTickMs = 0;  // tick counter at the start of the latest request
    bool lastReplyOk = false;      // the latest face-match reply
    Text lastErrorCode;
    Text lastErrorDescription;
    Text lastErrorMessage;

    std::vector<Text> copyableLines;  // what 复制全部 copies: the latest recognition's results
    bool autoCopy = false;            // 识别后自动复制, read from the settings file at start
    bool capturing = false;           // a screen capture is under way
    // The batch window, once opened (openBatchDialog); destroyed first by exitCleanup.
    std::shared_ptr<BatchWindow> batchWindow;
};

}  // namespace vd
