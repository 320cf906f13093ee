// Console variables: registry, "set" and value parsing.
#include "core/cvars.h"

#include "core/commands.h"
#include "core/log.h"
#include "core/text.h"

namespace core {

void set_value(Cvar& cvar, std::string_view text) {
    cvar.text.assign(text);
    cvar.value = parse_float(text);
}

void CvarSystem::init(CommandSystem& commands) {
    m_commands = &commands;
    commands.add("set", "<cvar> <value>", "set cvar value", [this](CommandArgs args) {
        if (args.size() != 3) return;
        set(args[1], args[2]);
    });
}

void CvarSystem::shutdown() {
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
    if (m_commands && m_commands->exists(cvar.name)) {
        log_print("Can't add cvar '%s', a command exists with that name\n", cvar.name);
        return false;
    }
    cvar.next = m_head;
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

CvarSystem& cvars() {
    static CvarSystem system;
    return system;
}

}  // namespace core
