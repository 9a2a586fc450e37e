/*
 * Turns property list bytes into a Json tree. ParsePlist checks the size, has libplist build a
 * node tree, then passes the root to Convert, which calls itself for dict and array members and
 * copies what it needs out of the nodes. The tree belongs to ParsePlist and is freed when it
 * returns, so Convert frees none of the nodes it visits. A failure at any depth abandons the whole
 * result, and its reason travels up through one shared string.
 */
#include "engine/Plist.h"

#include <plist/plist.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/DateTime.h"

namespace engine {

namespace {
constexpr int MaxDepth = 256;               // deeper nesting is refused rather than recursed into
constexpr int64_t AppleEpochUnix = 978307200;  // 2001-01-01T00:00:00Z, the zero of plist dates

// Packs three bytes into 24 bits and writes them as four 6-bit digits; a short last group is
// padded with '='. The single byte 0x4D gives n = 0x4D0000, digits 19 and 16, so "TQ==".
std::string Base64(const char* data, uint64_t length) {
    static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (uint64_t i = 0; i < length; i += 3) {
        // The cast to uint8_t matters where char is signed: a byte from 0x80 up would otherwise be
        // sign-extended and spill ones over its neighbours' bits.
        uint32_t n = static_cast<uint8_t>(data[i]) << 16;
        if (i + 1 < length) n |= static_cast<uint8_t>(data[i + 1]) << 8;
        if (i + 2 < length) n |= static_cast<uint8_t>(data[i + 2]);
        out += Digits[(n >> 18) & 63];
        out += Digits[(n >> 12) & 63];
        out += i + 1 < length ? Digits[(n >> 6) & 63] : '=';
        out += i + 2 < length ? Digits[n & 63] : '=';
    }
    return out;
}

// The root comes in at depth 0, so a node at depth 256 still converts and one at 257 fails. On
// false, out may hold a half-filled container, which the caller must drop.
bool Convert(plist_t node, int depth, Json& out, std::string& error) {
    if (depth > MaxDepth) {
        error = "nested too deeply";
        return false;
    }
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            out = Json::object();
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                // A null value marks the end of the dict. Each key is a copy owned by this loop,
                // and the iterator must be freed on the failure path as well as at the end.
                if (!value) {
                    free(key);
                    break;
                }
                std::string name = key ? key : "";
                free(key);
                Json child;
                if (!Convert(value, depth + 1, child, error)) {
                    free(it);
                    return false;
                }
                out[name] = std::move(child);
            }
            free(it);
            return true;
        }
        case PLIST_ARRAY: {
            out = Json::array();
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                Json child;
                if (!Convert(plist_array_get_item(node, i), depth + 1, child, error)) return false;
                out.push_back(std::move(child));
            }
            return true;
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            // Built from pointer and length, so the text does not depend on a terminating zero.
            out = text ? std::string(text, length) : std::string();
            return true;
        }
        case PLIST_BOOLEAN:
            out = plist_bool_val_is_true(node) != 0;
            return true;
        case PLIST_UINT:
        case PLIST_UID: {
            uint64_t v = 0;
            if (plist_get_node_type(node) == PLIST_UID) plist_get_uid_val(node, &v);
            else plist_get_uint_val(node, &v);
            // Negative integers arrive in two's complement; read every integer as signed.
            out = static_cast<int64_t>(v);
            return true;
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            out = v;
            return true;
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            // Seconds are shifted to the Unix epoch and scaled to microseconds before usec is
            // added: sec 1 and usec 500000 give 978307201500000.
            out = FormatIso8601(DateTime{(AppleEpochUnix + sec) * 1000000 + usec, 0});
            return true;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* data = plist_get_data_ptr(node, &length);
            out = Base64(data, data ? length : 0);
            return true;
        }
        default:
            // Node types without a case above become JSON null rather than failing the document.
            out = nullptr;
            return true;
    }
}
}  // namespace

std::optional<Json> ParsePlist(std::string_view data, std::string* error) {
    std::string reason;
    std::optional<Json> result;
    // The parser takes a 32-bit length; a larger size would be cut by the cast below and only part
    // of the input read.
    if (data.empty() || data.size() > std::numeric_limits<uint32_t>::max()) {
        reason = data.empty() ? "empty input" : "input too large";
    } else {
        plist_t root = nullptr;
        plist_from_memory(data.data(), static_cast<uint32_t>(data.size()), &root);
        std::unique_ptr<void, void (*)(plist_t)> owner(root, plist_free);
        if (!root) {
            reason = "not a property list";
        } else {
            Json value;
            // The value moves into the result only after a complete conversion, so callers never
            // see a partial tree.
            if (Convert(root, 0, value, reason)) result = std::move(value);
        }
    }
    if (!result && error) *error = "property list unreadable: " + reason;
    return result;
}

}  // namespace engine
