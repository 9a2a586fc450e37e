/*
 * Turns a compiler's function signature into dotted category names and caches them for one
 * message. Get hands out a given list first, and otherwise parses the signature if generation is
 * allowed. The cache is filled without a lock, so an instance belongs to one thread.
 */
#include "framework/core/logger/LogCategories.h"

namespace Strova::FilteredLogger {

const std::vector<std::string>* LogCategories::Get(bool autogenerate) {
    // A given list is returned even when autogeneration is off.
    if (_list) return &*_list;
    if (!autogenerate) return nullptr;
    std::string name = QualifiedName(_where.function_name());
    if (name.empty()) return nullptr;
    _list = Split(name);
    return &*_list;
}

std::string LogCategories::QualifiedName(std::string_view signature) {
    // "ret Ns::Class<T>::Method(args) const [with T = int]"; a lambda reads
    // "Ns::Class::Method()::<lambda()>" and so counts as its enclosing method.
    if (auto with = signature.find(" [with "); with != std::string_view::npos) signature = signature.substr(0, with);
    // Finds the argument list's parenthesis; one inside template arguments, as in a function type,
    // does not count.
    size_t open = std::string_view::npos;
    int angle = 0;
    for (size_t i = 0; i < signature.size(); i++) {
        char c = signature[i];
        if (c == '<') angle++;
        else if (c == '>' && angle > 0) angle--;
        else if (c == '(' && angle == 0) {
            open = i;
            break;
        }
    }
    std::string_view head = open == std::string_view::npos ? signature : signature.substr(0, open);
    // The name is the last blank-separated word outside template arguments.
    size_t start = 0;
    // Read backwards, '>' opens a template list and '<' closes it, so the blank in
    // "Ns::Box<unsigned int>::Put" does not split the name. With no blank outside, as for a
    // constructor, start stays 0.
    angle = 0;
    for (size_t i = head.size(); i-- > 0;) {
        char c = head[i];
        if (c == '>') angle++;
        else if (c == '<' && angle > 0) angle--;
        else if (c == ' ' && angle == 0) {
            start = i + 1;
            break;
        }
    }
    std::string_view qualified = head.substr(start);
    // Drops template arguments and turns "::" into a dot: "void Ns::Box<T>::Put(int)" was cut to
    // "Ns::Box<T>::Put" and becomes "Ns.Box.Put".
    std::string out;
    angle = 0;
    for (size_t i = 0; i < qualified.size(); i++) {
        char c = qualified[i];
        if (c == '<') {
            angle++;
            continue;
        }
        if (c == '>') {
            if (angle > 0) angle--;
            continue;
        }
        // A return type's '*' or '&' may be written against the name, as in "int *Ns::F".
        if (angle > 0 || c == '*' || c == '&') continue;
        if (c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':') {
            out += '.';
            i++;
            continue;
        }
        out += c;
    }
    return out;
}

std::vector<std::string> LogCategories::Split(std::string_view dottedName) {
    std::vector<std::string> out;
    if (dottedName.empty()) return out;
    // A leading dot yields no empty prefix.
    for (size_t i = 0; i < dottedName.size(); i++)
        if (dottedName[i] == '.' && i > 0) out.emplace_back(dottedName.substr(0, i));
    out.emplace_back(dottedName);
    return out;
}

}  // namespace Strova::FilteredLogger
