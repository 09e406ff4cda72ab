// Models in the ovix program: the options of a model (a separate data file,
// the display output file) and reading a model into a problem object, with
// the translator's lines sorted into progress, warnings, display output and
// the error.

#include "ovixcli.h"

#include <cctype>
#include <cstring>
#include <optional>

namespace ovixcli {

namespace {

bool starts_with(const std::string &s, const char *head) {
    return s.compare(0, std::strlen(head), head) == 0;
}

bool ends_with(const std::string &s, const char *tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// What one line of the translator is.
enum class Line { progress, warning, error, context, display };

// Reads the translator's lines while a model is read: display output (when
// it has no file of its own) and warnings are shown at levels 1 and 2,
// where the library's lines are otherwise hidden; at level 3 Messages shows
// every line itself.  The first error and the context line after it are
// kept for the message of the failure.
class ModelLines {
  public:
    // files: the paths the translator opens, each with the name to show.
    ModelLines(Messages &msgs, std::vector<std::pair<std::string, std::string>> files)
        : msgs_(msgs), files_(std::move(files)) {
        msgs_.observe([this](const char *msg) { take(msg); });
    }
    ~ModelLines() { msgs_.observe(nullptr); }
    ModelLines(const ModelLines &) = delete;
    ModelLines &operator=(const ModelLines &) = delete;

    const std::string &error() const { return error_; }
    const std::string &context() const { return context_; }

  private:
    // The line with each path the translator opened named as the user did.
    std::string named(std::string text) const {
        for (const auto &[opened, shown] : files_)
            if (opened != shown && starts_with(text, (opened + ":").c_str()))
                return shown + text.substr(opened.size());
        return text;
    }

    // "file:line: " of a model or data file (or "(unknown)" before one
    // was opened), which leads every error and warning.
    bool located(const std::string &text) const {
        auto at_line = [&](size_t pos) {
            size_t k = pos;
            while (k < text.size() && std::isdigit((unsigned char)text[k])) k++;
            return k > pos && text.compare(k, 2, ": ") == 0;
        };
        if (starts_with(text, "(unknown):")) return at_line(10);
        for (const auto &f : files_)
            if (starts_with(text, (f.first + ":").c_str()) && at_line(f.first.size() + 1))
                return true;
        return false;
    }

    Line kind(const std::string &text) const {
        if ((starts_with(text, "Reading model section from ") ||
             starts_with(text, "Reading data section from ") || starts_with(text, "Generating ")) &&
            ends_with(text, "..."))
            return Line::progress;
        if (text == "Model has been successfully generated" || ends_with(text, " were read"))
            return Line::progress;
        if (starts_with(text, "lpx_read_model: "))
            return text.find("; constant term ") != std::string::npos ? Line::progress
                                                                      : Line::warning;
        if (starts_with(text, "Context: ")) return Line::context;
        if (located(text))
            return text.find(": warning: ") != std::string::npos ? Line::warning : Line::error;
        return Line::display;
    }

    void take(const char *msg) {
        std::string text = msg;
        Line k = kind(text);
        if (k == Line::error && error_.empty()) error_ = named(text);
        if (k == Line::context && context_.empty()) context_ = text;
        // at level 3 Messages shows every line of the library itself
        if (msgs_.level() < 3 && (k == Line::display || k == Line::warning))
            msgs_.line(k == Line::display ? 1 : 2, named(text));
    }

    Messages &msgs_;
    std::vector<std::pair<std::string, std::string>> files_;
    std::string error_, context_;
};

// The problem name the library gives a model read from `path`: the leading
// letters, digits and "_" of its last component, here without ".gz" (a
// compressed model reaches the library under the name of a memory file).
std::string name_of(const std::string &path) {
    std::string base = path.substr(path.find_last_of("/\\:") + 1);
    size_t len = 0;
    auto name_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    };
    while (len < base.size() && len < 255 && name_char(base[len])) len++;
    return len == 0 ? "Unknown" : base.substr(0, len);
}

} // namespace

void ModelOptions::add_to(CLI::App &cmd) {
    const std::string group = "Models";
    cmd.add_option("-d,--data", data,
                   "Data file of a model (a data section in the model file is then ignored)")
        ->check(readable_file())
        ->group(group);
    cmd.add_option("--display", display,
                   "Write the output of the model's display statements to FILE instead of "
                   "standard output")
        ->check(batch_target(true))
        ->group(group);
}

Problem read_model(const std::string &path, const ModelOptions &o, Messages &msgs) {
    InputFile model(path);
    std::optional<InputFile> data;
    if (!o.data.empty()) data.emplace(o.data);
    std::vector<std::pair<std::string, std::string>> files = {{model.path(), path}};
    if (data) files.emplace_back(data->path(), o.data);
    Problem lp;
    ModelError failure("");
    {
        ModelLines lines(msgs, files);
        msgs.reading(path, model.path());
        lp.reset(lpx_read_model(model.path().c_str(), data ? data->path().c_str() : nullptr,
                                o.display.empty() ? nullptr : o.display.c_str()));
        msgs.reading("");
        if (!lp) {
            failure = ModelError(lines.error().empty() ? file_message(path, msgs) : lines.error());
            if (msgs.level() >= 3) failure.context = lines.context();
        }
    }
    if (!lp) throw failure;
    if (model.path() != path) lpx_set_prob_name(lp.get(), name_of(path).c_str());
    return lp;
}

} // namespace ovixcli
