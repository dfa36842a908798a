// vx-content-format: writes content JSON in its compact layout, or with --check lists the files
// that are not in it. A file it cannot parse is named with its line and left as it is.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ContentFormat.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> JsonFiles(const fs::path& arg) {
    std::vector<fs::path> files;
    if (fs::is_directory(arg)) {
        for (auto& e : fs::recursive_directory_iterator(arg))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    } else {
        files.push_back(arg);
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool Read(const fs::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// 0: formatted (or already so), 1: not formatted (--check), 2: refused.
int One(const fs::path& file, bool check) {
    std::string text;
    if (!Read(file, text)) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 2;
    }
    vx::tools::FormatResult r = vx::tools::FormatContent(text);
    if (!r.text) {
        std::fprintf(stderr, "%s:%d: not rewritten: %s\n", file.c_str(), r.line, r.error.c_str());
        return 2;
    }
    if (*r.text == text) return 0;
    if (check) {
        std::fprintf(stderr, "%s: not formatted (run vx-content-format on it)\n", file.c_str());
        return 1;
    }
    // Write beside and rename, so a crash never leaves half a file.
    fs::path tmp = file;
    tmp += ".formatting";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << *r.text;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot be written\n", file.c_str());
            return 2;
        }
    }
    fs::rename(tmp, file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check")
            check = true;
        else if (a == "--help" || a == "-h" || (a.size() > 1 && a[0] == '-')) {
            std::printf("usage: vx-content-format [--check] FILE|DIR...\n");
            return a == "--help" || a == "-h" ? 0 : 2;
        } else
            args.push_back(a);
    }
    if (args.empty()) {
        std::fprintf(stderr, "usage: vx-content-format [--check] FILE|DIR...\n");
        return 2;
    }
    int worst = 0;
    for (auto& a : args) {
        if (!fs::exists(a)) {
            std::fprintf(stderr, "%s: no such file or folder\n", a.c_str());
            worst = 2;
            continue;
        }
        for (auto& f : JsonFiles(a)) worst = std::max(worst, One(f, check));
    }
    return worst;
}
