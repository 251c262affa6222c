// The 24 settings: names of layers, blocks and attribute tags to look for, the wiring colour,
// and the sizes of the terminal arrangement diagram. Kept in an INI file, section "Settei".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

struct Settings {
    std::string WILAY = "WIRE";
    std::string WICO = "256";
    std::string KPLAY = "WIRE";
    std::string KPNAME = "CMARK";
    std::string SBALY = "*SENBAN*";
    std::string SBNAME = "*SENBAN*";
    std::string SBATT = "SENBAN";
    std::string TBLAY = "*WIRE*";
    std::string TBNAME = "INCIR*,OUTCIR*";
    std::string TBATT = "NAME";
    std::string TBATT1 = "NAME1";
    std::string SHLAY = "TITLE";
    std::string SHNAME = "TITLE";
    std::string SHATT = "ZSHEET";
    double TBBOXH = 5.0;
    double TBBOXW = 15.0;
    double TBTXTH = 2.5;
    double TBTXTW = 0.8;
    std::string RYLAY = "WIRE";
    std::string RYCOIL = "COIL*,CR2*,THR2*";
    std::string RYACON = "ACON*,THRA*,TMRA*";
    std::string RYBCON = "BCON*,THRB*,TMRB*";
    std::string RYSPEC = "SPEC";

    friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace torvane
