/*
 * Turns a JSON text into a tree of nodes by recursive descent. The entry point starts the value
 * parser at index 0, and that parser picks a branch by the first character after blanks and calls
 * itself for members and elements. The helpers share one index, passed by reference and left just
 * past what was consumed, so the order of calls is the grammar. Errors leave as exceptions, which
 * fail the test that is reading the payload.
 */
#pragma once
// Just enough JSON reading for the tests to check what the station publishes:
// a payload that is not valid JSON throws.
#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace stanice::test {

// The kind in d says which field holds the value; pravda stands for both true and false, told
// apart by b. Reading a field of another kind does not throw but gives its default, such as 0 or
// an empty text.
struct json {
    enum class druh { null, pravda, cislo, text, pole, objekt } d = druh::null;
    bool b = false;
    double cislo = 0;
    std::string text;
    std::vector<json> pole;
    std::map<std::string, json> objekt;

    // Throws on a missing key and on a node that is not an object, so a field lost from a payload
    // cannot pass as an empty value. Use ma to check that a key is absent.
    const json& operator[](const std::string& k) const {
        auto it = objekt.find(k);
        if (d != druh::objekt || it == objekt.end()) throw std::runtime_error("no key " + k);
        return it->second;
    }
    const json& operator[](std::size_t i) const { return pole.at(i); }
    bool ma(const std::string& k) const { return objekt.count(k) > 0; }
    bool je_null() const { return d == druh::null; }

    // Blanks may follow the value, nothing else: "{} x" stops at index 3 of 4 and throws.
    static json cti(const std::string& s) {
        std::size_t i = 0;
        json j = hodnota(s, i);
        mezery(s, i);
        if (i != s.size()) throw std::runtime_error("text after the value");
        return j;
    }

private:
    static void mezery(const std::string& s, std::size_t& i) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    }
    static void ocekavej(const std::string& s, std::size_t& i, const std::string& co) {
        if (s.compare(i, co.size(), co) != 0) throw std::runtime_error("expected " + co + " at " + std::to_string(i));
        i += co.size();
    }
    static std::string retezec(const std::string& s, std::size_t& i) {
        ocekavej(s, i, "\"");
        std::string v;
        for (;;) {
            if (i >= s.size()) throw std::runtime_error("unterminated string");
            const char c = s[i++];
            if (c == '"') return v;
            // Without the cast, a signed char would make UTF-8 bytes negative, and accented
            // letters would be rejected as control characters.
            if (static_cast<unsigned char>(c) < 0x20) throw std::runtime_error("control character in a string");
            if (c != '\\') {
                v += c;
                continue;
            }
            const char e = s.at(i++);
            switch (e) {
                case '"': v += '"'; break;
                case '\\': v += '\\'; break;
                case '/': v += '/'; break;
                case 'n': v += '\n'; break;
                case 'r': v += '\r'; break;
                case 't': v += '\t'; break;
                case 'b': v += '\b'; break;
                case 'f': v += '\f'; break;
                case 'u': {
                    const unsigned kod = std::stoul(s.substr(i, 4), nullptr, 16);
                    i += 4;
                    if (kod >= 0x80) throw std::runtime_error("the tests expect \\u only for control characters");
                    v += static_cast<char>(kod);
                    break;
                }
                default: throw std::runtime_error("bad escape");
            }
        }
    }
    static json hodnota(const std::string& s, std::size_t& i) {
        mezery(s, i);
        json j;
        if (i >= s.size()) throw std::runtime_error("value expected");
        const char c = s[i];
        if (c == '{') {
            j.d = druh::objekt;
            ++i;
            mezery(s, i);
            // The empty object is settled here because the loop demands a key. For the same reason
            // a comma before the closing brace throws.
            if (s.at(i) == '}') return ++i, j;
            for (;;) {
                mezery(s, i);
                std::string k = retezec(s, i);
                mezery(s, i);
                ocekavej(s, i, ":");
                // A repeated key overwrites the earlier value.
                j.objekt[k] = hodnota(s, i);
                mezery(s, i);
                if (s.at(i) == ',') {
                    ++i;
                    continue;
                }
                ocekavej(s, i, "}");
                return j;
            }
        }
        if (c == '[') {
            j.d = druh::pole;
            ++i;
            mezery(s, i);
            if (s.at(i) == ']') return ++i, j;
            for (;;) {
                j.pole.push_back(hodnota(s, i));
                mezery(s, i);
                if (s.at(i) == ',') {
                    ++i;
                    continue;
                }
                ocekavej(s, i, "]");
                return j;
            }
        }
        if (c == '"') {
            j.d = druh::text;
            j.text = retezec(s, i);
            return j;
        }
        // compare stops at the end of the text, so a cut-off word is merely unequal. Letters after
        // the word are left for the caller to reject.
        if (s.compare(i, 4, "null") == 0) return i += 4, j;
        if (s.compare(i, 4, "true") == 0) return i += 4, j.d = druh::pravda, j.b = true, j;
        if (s.compare(i, 5, "false") == 0) return i += 5, j.d = druh::pravda, j;
        // A JSON number: no leading "+", no ",", no "nan".
        std::size_t k = i;
        if (s[k] == '-') ++k;
        // from_chars would also accept "inf" and "nan", so a digit is required first. The index k
        // just looks ahead; parsing restarts at i to include the minus.
        if (k >= s.size() || s[k] < '0' || s[k] > '9') throw std::runtime_error("bad value at " + std::to_string(i));
        auto [konec, chyba] = std::from_chars(s.data() + i, s.data() + s.size(), j.cislo);
        if (chyba != std::errc{}) throw std::runtime_error("bad number");
        i = static_cast<std::size_t>(konec - s.data());
        j.d = druh::cislo;
        return j;
    }
};

}  // namespace stanice::test
