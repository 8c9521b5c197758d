/*
 * Runs the face comparison of the first page. It checks both pictures, then fits them and calls
 * matchFaces on a worker through exchangeWithService. On completion it reads the reply into
 * jsonDoc, records it in the state and writes it into the window. The fitting report is shared
 * between the worker and the completion step.
 */
#include "app/FaceComparison.h"

#include <memory>

#include "app/FaceMatchOutcome.h"
#include "app/MainWindowLayout.h"
#include "app/Messages.h"
#include "app/PictureFittingNotice.h"
#include "app/RequestTiming.h"
#include "app/ServiceExchange.h"

namespace vd {
namespace {

// These are the same numbers the layout's comparison indicator maps to its success and failure
// words, so both must change together.
constexpr std::uint32_t kGreen = 65280;
constexpr std::uint32_t kRed = 255;

}  // namespace

FaceMatchOutcome readFaceMatchReply(AppState& state, const Text& reply) {
    state.jsonDoc->parse(reply);
    const FaceMatchOutcome outcome = readFaceMatchOutcome(*state.jsonDoc);
    recordFaceMatchOutcome(state, outcome);
    return outcome;
}

void showFaceMatchOutcome(const platform::Window& window, const FaceMatchOutcome& outcome) {
    // On failure, the verdict and score labels keep their earlier texts, and the error panel shown
    // lies over them.
    if (!outcome.ok) {
        window.editBox(control::kErrorCode).setText(outcome.errorCode);
        window.editBox(control::kErrorDescription).setText(outcome.errorDescription);
        window.editBox(control::kErrorMessage).setText(outcome.errorMessage);
        window.groupBox(control::kErrorPanel).setVisible(true);
        window.shapeBox(control::kIndicator).setFillColour(kRed);
        return;
    }
    window.groupBox(control::kErrorPanel).setVisible(false);
    window.shapeBox(control::kIndicator).setFillColour(kGreen);
    window.label(control::kVerdict).setText(outcome.verdict);
    window.label(control::kScore).setText(outcome.score + " %");
    window.label(control::kFirstToken).setText(outcome.firstToken);
    window.label(control::kSecondToken).setText(outcome.secondToken);
}

void startFaceComparison(App& app) {
    AppState& state = app.state;
    platform::Window& window = app.window;
    // The request clock starts before the picture checks, so the elapsed time counts from the
    // click.
    noteRequestStart(state);
    if (window.pictureBox(control::kPictureOne).picture().empty()) {
        showMessage("图片1无图片！");
        return;
    }
    if (window.pictureBox(control::kPictureTwo).picture().empty()) {
        showMessage("图片2无图片！");
        return;
    }
    // Without a client or a document, the click does nothing and shows no message.
    if (!state.visionClient || !state.jsonDoc) return;

    window.label(control::kVerdict).setText("识别中,请稍等...");
    window.label(control::kScore).setText("-");
    window.groupBox(control::kErrorPanel).setVisible(false);

    // Written by the worker, read after it has been joined.
    auto fitting = std::make_shared<FittingReport>();
    // The lambda holds both pictures as they were at the click, so a picture changed while the
    // request runs does not affect it.
    exchangeWithService(
        app,
        [first = window.pictureBox(control::kPictureOne).picture(), second = window.pictureBox(control::kPictureTwo).picture(),
         fitting](VisionApiClient& client) {
            // The pictures are fitted on the worker.
            const FittedPicture firstSent = fitPicture(first, PictureUse::faceMatch);
            const FittedPicture secondSent = fitPicture(second, PictureUse::faceMatch);
            *fitting = reportFitting({&firstSent, &secondSent});
            return client.matchFaces(firstSent.bytes, secondSent.bytes);
        },
        [&app, fitting](const Text& reply) {
            showFittingNotice(app.window, *fitting);
            const FaceMatchOutcome outcome = readFaceMatchReply(app.state, reply);
            showFaceMatchOutcome(app.window, outcome);
            // On failure, jsonDoc keeps the reply and the time label stays as it was. On success,
            // the document is cleared before the elapsed time is shown.
            if (!outcome.ok) return;
            app.state.jsonDoc->clear();
            app.window.label(control::kComparisonTime).setText(elapsedSinceRequestStart(app.state));
        });
}

}  // namespace vd
