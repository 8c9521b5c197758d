/*
 * Gives each control the code touches the name the layout uses for it, grouped by page, and
 * declares the accessor for the main window's layout. Other files look controls up by these
 * strings, for example window.label(control::kStatus). A name that differs from the layout's gives
 * an unknown control. runProgram makes that fatal only when VD_CHECK_CONTROL_NAMES is defined.
 */
#pragma once

#include "platform/gui/Layout.h"

namespace vd {

// Names of the controls the program's code refers to, as the layout gives them.
namespace control {
// Page index 1 of this control is the recognition page; takeCapturedRegion switches to it after a
// capture.
inline constexpr const char* kTabs = "高级选择夹1";
// One dialog serves all three picture targets. Every taken file becomes its chosen file, even one
// the size test refuses. Its initial folder is set once the first service connection replies.
inline constexpr const char* kFileDialog = "通用对话框1";

// Page "人脸对比".
inline constexpr const char* kPictureOne = "图片框1";
inline constexpr const char* kPictureTwo = "图片框2";
inline constexpr const char* kOpenPictureOne = "打开对比图1";
inline constexpr const char* kOpenPictureTwo = "打开对比图2";
// Shows the accepted picture's size in whole KB, rounded down.
inline constexpr const char* kPictureOneSize = "透明标签8";
inline constexpr const char* kPictureOneName = "透明标签7";
inline constexpr const char* kPictureTwoSize = "透明标签11";
inline constexpr const char* kPictureTwoName = "透明标签10";
inline constexpr const char* kCompare = "对比人脸";
inline constexpr const char* kVerdict = "透明标签14";
inline constexpr const char* kScore = "透明标签17";
inline constexpr const char* kFirstToken = "透明标签9";
inline constexpr const char* kSecondToken = "透明标签12";
inline constexpr const char* kComparisonTime = "透明标签77";
inline constexpr const char* kIndicator = "外形框2";
inline constexpr const char* kErrorPanel = "错误框2";
inline constexpr const char* kErrorCode = "错误代码框2";
inline constexpr const char* kErrorDescription = "错误描述框2";
inline constexpr const char* kErrorMessage = "错误信息框2";

// Page "文字识别".
inline constexpr const char* kRecognitionPicture = "图片框5";
inline constexpr const char* kOpenRecognitionPicture = "按钮2";
inline constexpr const char* kRecognitionPictureSize = "透明标签65";
inline constexpr const char* kRecognize = "开始文字识别";
// startRecognition reads both choices. When both are checked, the plate endpoint replaces the text
// one, and both result routines run.
inline constexpr const char* kTextChoice = "单选框1";
inline constexpr const char* kPlateChoice = "单选框2";
// Page 0 shows text results and page 1 shows plate results.
inline constexpr const char* kResultTabs = "高级选择夹2";
// showTextResult appends lines to this box's current text. startRecognition empties the box before
// each request.
inline constexpr const char* kRecognizedText = "编辑框1";
inline constexpr const char* kStatus = "透明标签67";
inline constexpr const char* kPlateColour = "透明标签71";
inline constexpr const char* kPlateNumber = "透明标签72";
inline constexpr const char* kPlateRegion = "透明标签73";
inline constexpr const char* kRecognitionTime = "透明标签81";
inline constexpr const char* kCapture = "截图识别";
inline constexpr const char* kCopyAll = "复制全部";
}  // namespace control

// The main window: caption, client size and every control.
const platform::WindowLayout& mainWindowLayout();

}  // namespace vd
