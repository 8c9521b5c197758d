/*
 * Sends each batch record either to standard output, flushed at once so records show up as results
 * arrive, or to its own file in the output folder. begin runs before any write so that a CSV
 * stream on standard output gets a single header, while in folder mode each CSV file carries its
 * own header. fileFor remembers every name handed out in the run, so two pictures with the same
 * file name from different folders get different files.
 */
#include "cli/BatchOutput.h"

#include <filesystem>
#include <fstream>
#include <utility>

namespace vd::cli {
namespace {

const char* extensionOf(BatchFormat format) {
    switch (format) {
        case BatchFormat::text: return ".txt";
        case BatchFormat::json: return ".json";
        case BatchFormat::csv: return ".csv";
    }
    // Reached only when format holds a value outside the three enumerators; it falls back to text.
    return ".txt";
}

}  // namespace

BatchOutput::BatchOutput(BatchFormat format, std::string folder, bool headed)
    : format_(format), folder_(std::move(folder)), headed_(headed) {}

void BatchOutput::begin() {
    if (format_ != BatchFormat::csv || !folder_.empty()) return;
    const std::string header = batchCsvHeader();
    std::fwrite(header.data(), 1, header.size(), stdout);
    std::fflush(stdout);
}

std::string BatchOutput::fileFor(const BatchResult& result) {
    const std::string stem = std::filesystem::path(result.item.path).filename().string();
    std::string name = stem + extensionOf(format_);
    // insert fails for a name already handed out. For example, the first a.jpg gets a.jpg.txt, the
    // second tries a.jpg-2.txt, and a third tries a.jpg-3.txt.
    for (int n = 2; !taken_.insert(name).second; ++n) name = stem + "-" + std::to_string(n) + extensionOf(format_);
    return (std::filesystem::path(folder_) / name).string();
}

bool BatchOutput::write(const BatchResult& result, std::string& problem) {
    if (folder_.empty()) {
        const std::string record = batchRecord(format_, result, headed_);
        std::fwrite(record.data(), 1, record.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    // A failed picture gets a file in the forms that can say why.
    if (format_ == BatchFormat::text && !result.ok) return true;
    std::string record = batchRecord(format_, result, false);
    if (format_ == BatchFormat::csv) record = batchCsvHeader() + record;
    const std::string file = fileFor(result);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
    out.close();
    if (!out) {
        problem = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace vd::cli
