#pragma once

#include <QString>

#include <cstdint>

// The program's own texts by number. The built-in German texts that a
// language library may replace live here under the ids the libraries use.
enum ProgramTextId : std::int32_t {
    idNoPathPrefix = 10300,  // "Kein Pfad."
    idPathPrefix = 10301,    // "Pfad:"
    idChooseFolder = 10302,  // "Wählen Sie einen Ordner"
};

// The text with this id; empty for every id the table does not hold.
QString programString(std::int64_t id);
