#pragma once
// Command-line options of the tools: "--name value" pairs and bare "--flag"s.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/spolecne/text.h"

namespace stanice::nastroje {

class volby {
public:
    // `priznaky` are the options without a value.
    volby(int argc, char** argv, const std::set<std::string>& priznaky) {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            if (a.rfind("--", 0) != 0) {
                chyba_ = "unexpected argument " + a;
                return;
            }
            a.erase(0, 2);
            if (priznaky.count(a)) {
                hodnoty_[a] = "1";
            } else if (i + 1 < argc) {
                hodnoty_[a] = argv[++i];
            } else {
                chyba_ = "option --" + a + " needs a value";
                return;
            }
        }
    }

    const std::string& chyba() const { return chyba_; }
    bool ma(const std::string& jmeno) const { return hodnoty_.count(jmeno) > 0; }

    std::string text(const std::string& jmeno, const std::string& vychozi = {}) const {
        auto it = hodnoty_.find(jmeno);
        return it == hodnoty_.end() ? vychozi : it->second;
    }

    // The option's number, the default when absent; a value that is not a number
    // is remembered as an error.
    double realne_cislo(const std::string& jmeno, double vychozi) {
        auto it = hodnoty_.find(jmeno);
        if (it == hodnoty_.end()) return vychozi;
        auto x = nastroje::realne(it->second);
        if (!x) chyba_ = "--" + jmeno + ": not a number: " + it->second;
        return x.value_or(vychozi);
    }

    int64_t cele_cislo(const std::string& jmeno, int64_t vychozi) {
        auto it = hodnoty_.find(jmeno);
        if (it == hodnoty_.end()) return vychozi;
        auto x = nastroje::cele(it->second);
        if (!x) chyba_ = "--" + jmeno + ": not a whole number: " + it->second;
        return x.value_or(vychozi);
    }

    // Options given but not known to the tool.
    std::vector<std::string> nezname(const std::set<std::string>& zname) const {
        std::vector<std::string> v;
        for (const auto& [k, h] : hodnoty_)
            if (!zname.count(k)) v.push_back("--" + k);
        return v;
    }

private:
    std::map<std::string, std::string> hodnoty_;
    std::string chyba_;
};

}  // namespace stanice::nastroje
