/*
 * Runs a recognition of the recognition picture and shows the reply. startRecognition checks the
 * picture and service objects, takes the endpoint from the radio buttons and resets the result
 * controls. exchangeWithService then runs the first lambda on a worker, which fits, reports and
 * sends the picture. It runs the second with the reply once the worker is joined. That lambda
 * parses the reply into the shared JSON document and reads a RecognitionOutcome. It scales the
 * plate outline, shows the results and passes them to recognitionShown.
 */
#include "app/Recognition.h"

#include <memory>

#include "app/MainWindowLayout.h"
#include "app/Messages.h"
#include "app/PictureFittingNotice.h"
#include "app/PlateOutline.h"
#include "app/RequestTiming.h"
#include "app/ResultCopy.h"
#include "app/ServiceExchange.h"

namespace vd {

void showTextResult(App& app, const TextLines& result) {
    platform::Window& window = app.window;
    // A count of 0, including a count that was not a number, shows the failure text and leaves the
    // tab as it is.
    if (result.count == 0) {
        window.editBox(control::kRecognizedText).setText("未识别到任何信息");
        window.label(control::kStatus).setText("失败");
        return;
    }
    window.label(control::kStatus).setText("成功");
    window.tabControl(control::kResultTabs).setCurrentPage(0);
    Text text = window.editBox(control::kRecognizedText).text();
    for (const Text& line : result.lines) {
        text += line;
        // Each line ends with CRLF, the edit box's line break.
        text += "\r\n";
    }
    window.editBox(control::kRecognizedText).setText(text);
}

void showPlateResult(App& app, const PlateReading& plate) {
    platform::Window& window = app.window;
    window.tabControl(control::kResultTabs).setCurrentPage(1);
    window.label(control::kPlateNumber).setText(plate.number);
    window.label(control::kPlateRegion).setText(plate.region);
    window.label(control::kPlateColour).setText(plate.colour);
    showPlateOutline(window.pictureBox(control::kRecognitionPicture), plate.outline);
}

void showRecognitionOutcome(App& app, const RecognitionOutcome& outcome) {
    // An error replaces the edit box text with code and message. Neither result routine runs.
    if (outcome.error) {
        app.window.editBox(control::kRecognizedText)
            .setText("错误！\r\n错误码：" + outcome.errorCode + "\r\n错误信息：" + outcome.errorMessage);
        app.window.label(control::kStatus).setText("失败");
        return;
    }
    if (outcome.text) showTextResult(app, *outcome.text);
    if (outcome.plate) showPlateResult(app, *outcome.plate);
}

void startRecognition(App& app) {
    AppState& state = app.state;
    platform::Window& window = app.window;
    // The start time is reset even when the checks below stop the request.
    noteRequestStart(state);
    if (window.pictureBox(control::kRecognitionPicture).picture().empty()) {
        showMessage("请打开图片后再识别");
        return;
    }
    // With no client or document, the request ends without a message.
    if (!state.visionClient || !state.jsonDoc) return;

    Text url;
    if (window.radioButton(control::kTextChoice).checked()) url = state.visionClient->endpointUrl(kGeneralTextPath);
    // With neither choice checked, url stays empty.
    if (window.radioButton(control::kPlateChoice).checked()) url = state.visionClient->endpointUrl(kLicensePlatePath);

    window.label(control::kStatus).setText("-");
    window.pictureBox(control::kRecognitionPicture).clearOutline();
    window.editBox(control::kRecognizedText).setText("");
    window.label(control::kPlateColour).setText("-");
    window.label(control::kPlateNumber).setText("-");
    window.label(control::kPlateRegion).setText("-");

    // Written by the worker, read after it has been joined.
    auto fitting = std::make_shared<FittingReport>();
    exchangeWithService(
        app,
        [picture = window.pictureBox(control::kRecognitionPicture).picture(), url, fitting](VisionApiClient& client) {
            const FittedPicture sent = fitPicture(picture, PictureUse::recognition);
            *fitting = reportFitting({&sent});
            return client.recognize(sent.bytes, url);
        },
        [&app, fitting](const Text& reply) {
            // The notice is shown first and yields to a transport cause already on the status
            // line.
            showFittingNotice(app.window, *fitting);
            // The result kinds come from the buttons when the reply arrives, while the endpoint
            // was fixed at start.
            const RecognitionKinds kinds{app.window.radioButton(control::kTextChoice).checked(),
                                         app.window.radioButton(control::kPlateChoice).checked()};
            app.state.jsonDoc->parse(reply);
            RecognitionOutcome outcome = readRecognitionOutcome(*app.state.jsonDoc, kinds);
            // Service coordinates refer to the sent picture. Scaling puts them on the picture
            // shown, for example doubling them when it was halved.
            if (outcome.plate) outcome.plate->outline = outlineOnPicture(outcome.plate->outline, *fitting);
            showRecognitionOutcome(app, outcome);
            recognitionShown(app, outcome);
            // After an error, the document stays loaded and no time is shown.
            if (outcome.error) return;
            app.state.jsonDoc->clear();
            app.window.label(control::kRecognitionTime).setText(elapsedSinceRequestStart(app.state));
        });
}

}  // namespace vd
