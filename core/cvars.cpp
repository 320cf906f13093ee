// Console variables: registry, "set" and value parsing.
#include "core/cvars.h"

#include <vector>

#include "core/commands.h"
#include "core/log.h"
#include "core/text.h"

namespace core {

// The text is stored first and the value is then parsed from that same text, so after any set the
// two fields describe one value.
void set_value(Cvar& cvar, std::string_view text) {
    cvar.text.assign(text);
    cvar.value = parse_float(text);
}

void CvarSystem::init(CommandSystem& commands) {
    m_commands = &commands;
    commands.add("set", "<cvar> <value>", "set cvar value", [this](CommandArgs args) {
        // args[0] is "set" itself, so "set speed 2" has three entries; "set speed" or "set speed 2
        // 3" are ignored without a message.
        if (args.size() != 3) return;
        set(args[1], args[2]);
    });
    commands.add("cvarlist", "[prefix]", "list the cvars whose names begin with prefix",
                 [this](CommandArgs args) { list_matching(arg(args, 1)); });
}

void CvarSystem::shutdown() {
    // Each link is cleared so a static record can be added again later without carrying a stale
    // chain.
    while (m_head) {
        Cvar* next = m_head->next;
        m_head->next = nullptr;
        m_head = next;
    }
    m_commands = nullptr;
}

bool CvarSystem::add(Cvar& cvar) {
    if (find(cvar.name)) {
        log_print("Can't add cvar '%s', it already exists\n", cvar.name);
        return false;
    }
    // Command names are only checked once init has supplied a command system; before that, or
    // after shutdown, any name not already a cvar is accepted.
    if (m_commands && m_commands->exists(cvar.name)) {
        log_print("Can't add cvar '%s', a command exists with that name\n", cvar.name);
        return false;
    }
    cvar.next = m_head;
    // The default is captured here, before any "set" can touch the record, so listings show the
    // declared value.
    cvar.default_text = cvar.text;
    m_head = &cvar;
    return true;
}

Cvar* CvarSystem::find(std::string_view name) const {
    for (Cvar* cvar = m_head; cvar; cvar = cvar->next) {
        if (equals_ignore_case(cvar->name, name)) return cvar;
    }
    return nullptr;
}

void CvarSystem::set(std::string_view name, std::string_view text) {
    Cvar* cvar = find(name);
    if (!cvar) {
        log_print("cvar: unknown cvar '%.*s'\n", static_cast<int>(name.size()), name.data());
        return;
    }
    set_value(*cvar, text);
    // The warning only applies to cvars whose default is numeric; the value is set either way.
    if (is_number(cvar->default_text) && !is_number(text)) {
        log_print("cvar: %s takes a number; '%.*s' is none, so its value is %g\n", cvar->name,
                  static_cast<int>(text.size()), text.data(), static_cast<double>(cvar->value));
    }
}

void CvarSystem::list() const {
    log_print("cvars\n-----\n");
    for (const Cvar* cvar = m_head; cvar; cvar = cvar->next) {
        if (cvar->description) {
            log_print("%s - %s\n", cvar->name, cvar->description);
        } else {
            log_print("%s \n", cvar->name);
        }
    }
}

void CvarSystem::list_matching(std::string_view prefix) const {
    std::vector<const Cvar*> matching;
    for (const Cvar* cvar = m_head; cvar; cvar = cvar->next) {
        const std::string_view name = cvar->name;
        // substr stops at the name's end, so a prefix longer than the name never matches: "fov"
        // against "fovx" fails.
        if (equals_ignore_case(name.substr(0, prefix.size()), prefix)) matching.push_back(cvar);
    }
    if (matching.empty()) {
        log_print("cvar: no cvar begins with '%.*s'\n", static_cast<int>(prefix.size()), prefix.data());
        return;
    }
    // The registry holds the newest first; a scene's cvars read best in the
    // order it declares them.
    for (auto it = matching.rbegin(); it != matching.rend(); ++it) {
        const Cvar& cvar = **it;
        log_print("%s \"%s\" (default \"%s\")%s%s\n", cvar.name, cvar.text.c_str(), cvar.default_text.c_str(),
                  cvar.description ? " - " : "", cvar.description ? cvar.description : "");
    }
    log_print("%zu cvars\n", matching.size());
}

CvarSystem& cvars() {
    // Built on first call and shared by every caller.
    static CvarSystem system;
    return system;
}

}  // namespace core
