// Script and console: the input is a configuration script run the way
// start-up and the frame loop run it (queued whole, the buffer run, then
// ticks through its waits), its lines tokenised on their own, and its words
// taken as a command line ("-" lines queued, "+" lines run at once).
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/commands.h"
#include "core/cvars.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr std::size_t kMaxArguments = 512;
constexpr int kTicks = 8;

// Commands like the sequencer's, reading their arguments as it does.
void add_commands(core::CommandSystem& commands) {
    const auto read_all = [](core::CommandArgs args) {
        std::size_t total = 0;
        for (int i = -1; i <= static_cast<int>(args.size()); ++i) total += core::arg(args, i).size();
        fuzz::expect(total < core::kArgumentBufferSize);
    };
    for (const char* name : {"effect_setTime", "effect_setFirst", "demo_start", "demo_setEndTime"}) {
        commands.add(name, nullptr, nullptr, read_all);
    }
}

}  // namespace

ZU_FUZZ_TARGET {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const core::TokenizedLine line = core::tokenize(text.substr(start, end - start));
        fuzz::expect(line.count <= line.written && static_cast<std::size_t>(line.written) <= line.tokens.size());
        start = end + 1;
    }

    static core::Cvar speed{"fuzz_speed", nullptr, 1.0f, "1"};
    static core::Cvar name{"fuzz_name", "a file name", 0.0f, "data/none.zil"};
    core::CommandSystem commands;
    core::CvarSystem cvars;
    commands.init();
    cvars.init(commands);
    cvars.add(speed);
    cvars.add(name);
    add_commands(commands);

    commands.queue_text(text);
    commands.run_buffer();
    for (int i = 0; i < kTicks; ++i) commands.tick(0.5f);
    fuzz::expect(commands.buffered().size() < core::kCommandBufferSize);

    // Words split at spaces, line feeds and NULs, as a shell would hand them over.
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\0') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    if (words.size() > kMaxArguments) words.resize(kMaxArguments);
    std::vector<const char*> argv{"zu-sirel"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    commands.queue_command_line(argv);
    for (int i = 0; i < kTicks; ++i) commands.tick(0.5f);

    cvars.shutdown();
    commands.shutdown();
    return 0;
}
