#pragma once
// Messages to the operator. The GUI shows them as modal boxes; the headless host
// prints them; tests script the answers.
#include <string>

namespace stanice {

inline constexpr const char* TITULEK_CHYBY = "CHYBA!!!";
inline constexpr const char* TITULEK_ZPRAVY = "Zpráva";

class hlaseni_operatorovi {
public:
    virtual ~hlaseni_operatorovi() = default;
    // Error box: caption "CHYBA!!!", one OK button.
    virtual void chyba(const std::string& text) = 0;
    // Notice: caption "Zpráva", one OK button.
    virtual void zprava(const std::string& text) = 0;
    // Question: caption "Zpráva", Yes and No; true only for Yes.
    virtual bool otazka(const std::string& text) = 0;
};

}  // namespace stanice
