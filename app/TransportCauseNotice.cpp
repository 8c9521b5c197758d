/*
 * Maps transfer failure causes to status-line messages through one table and writes them to the
 * window after an exchange. The table is searched both ways: by cause to find the text, and by
 * text to recognise a message placed there earlier.
 */
#include "app/TransportCauseNotice.h"

#include <algorithm>
#include <iterator>

namespace vd {
namespace {

struct CauseText {
    TransferCause cause;
    const char* text;
};

constexpr CauseText kCauseTexts[] = {
    {TransferCause::Resolve, "无法连接服务器：找不到服务器（域名解析失败）"},
    {TransferCause::Connect, "无法连接服务器：连接被拒绝"},
    {TransferCause::Tls, "无法连接服务器：安全连接失败"},
    {TransferCause::CertificateExpired, "无法连接服务器：证书不受信任（已过期）"},
    {TransferCause::CertificateUnknownIssuer, "无法连接服务器：证书不受信任（颁发者未知）"},
    {TransferCause::CertificateWrongHost, "无法连接服务器：证书不受信任（主机名不符）"},
    {TransferCause::CertificateUntrusted, "无法连接服务器：证书不受信任"},
    {TransferCause::Timeout, "无法连接服务器：连接超时"},
    {TransferCause::Dropped, "无法连接服务器：连接中断"},
    {TransferCause::Other, "无法连接服务器"},
};

bool isCauseText(const Text& text) {
    return std::any_of(std::begin(kCauseTexts), std::end(kCauseTexts), [&text](const CauseText& row) { return text == row.text; });
}

}  // namespace

Text transportCauseText(TransferCause cause) {
    for (const CauseText& row : kCauseTexts) {
        if (row.cause == cause) return row.text;
    }
    return {};
}

void showTransportCause(platform::Window& window, TransferCause cause) {
    // Aborted has no row, so without this return it would clear a stated failure; returning leaves
    // the line as it was.
    if (cause == TransferCause::Aborted) return;
    const Text text = transportCauseText(cause);
    if (!text.empty()) {
        window.setStatusText(text);
    } else if (isCauseText(window.statusText())) {
        window.setStatusText({});
    }
}

}  // namespace vd
