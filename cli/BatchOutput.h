#pragma once

#include <cstdio>
#include <set>
#include <string>

#include "vision/BatchResult.h"
#include "vision/BatchWriters.h"

namespace vd::cli {

// Where the records of a batch go: standard output, or one file per picture in a folder, named
// after the picture with .txt, .json or .csv added ("a.jpg" gives "a.jpg.json"; a name taken
// earlier in the run gets "-2", "-3" before the extension).
class BatchOutput {
public:
    BatchOutput(BatchFormat format, std::string folder, bool headed);

    // Writes the CSV header to standard output (other forms have none).
    void begin();
    // False when the file could not be written; `problem` then says why.
    bool write(const BatchResult& result, std::string& problem);

private:
    std::string fileFor(const BatchResult& result);

    BatchFormat format_;
    std::string folder_;
    bool headed_;
    std::set<std::string> taken_;
};

}  // namespace vd::cli
