// Console variables: the demo's tuning values (file names, speeds,
// durations, positions). Each module declares its cvars as static records
// with their defaults, registers them at start-up and reads their fields
// directly; the configuration script changes them with "set" before the
// effects load.
#pragma once

#include <string>
#include <string_view>

namespace core {

class CommandSystem;

struct Cvar {
    const char* name = nullptr;
    const char* description = nullptr;  // or none
    float value = 0.0f;                 // the numeric value; the default in the record
    std::string text;                   // the text value; the default in the record
    Cvar* next = nullptr;               // registry link
    std::string default_text;           // the text at registration, for the listing
};

class CvarSystem {
public:
    // Registers the commands "set" and "cvarlist" with the given command
    // system, which is also asked whether a cvar's name is taken by a
    // command.
    void init(CommandSystem& commands);
    // Unlinks every registered record; the records keep their values.
    void shutdown();

    // Links the record at the head of the registry. A name already taken
    // by a cvar (without regard to case) or by a command is refused with a
    // log line and false; the record then keeps its defaults.
    bool add(Cvar& cvar);
    // First record, most recently registered first, whose name matches
    // without regard to case.
    Cvar* find(std::string_view name) const;
    // Logs "cvar: unknown cvar '%s'\n" when the name matches nothing. Text
    // that is no number (is_number) for a cvar whose default is one is still
    // set, to its leading number or 0, and said so in one line.
    void set(std::string_view name, std::string_view text);
    // Logs "cvars\n-----\n" and one line per record.
    void list() const;
    // "cvarlist [prefix]": one line per cvar whose name begins with the
    // prefix (without regard to case), in the order of registration: name,
    // text, default and description; then how many there were.
    void list_matching(std::string_view prefix) const;

private:
    CommandSystem* m_commands = nullptr;
    Cvar* m_head = nullptr;
};

// Replaces the text and sets the value to the text's leading decimal number
// ("1.5f" gives 1.5; text without a number gives 0).
void set_value(Cvar& cvar, std::string_view text);

// The program's one cvar system.
CvarSystem& cvars();

}  // namespace core
