#pragma once

#include <QString>
#include <array>

class QSettings;

// One macro: the name its key's button shows and the text it sends.
struct Macro {
    QString name;
    QString text;

    bool isEmpty() const { return text.isEmpty(); }
    bool operator==(const Macro& other) const { return name == other.name && text == other.text; }
    bool operator!=(const Macro& other) const { return !(*this == other); }
};

// The macros of F1 to F12 and Shift+F1 to Shift+F12, either program-wide or
// of one host entry. Stored in the settings file under [Macros] as one
// readable pair of keys per macro that is set ("Default\F1\Name",
// "Host3\ShiftF2\Text"); keys that are not set are not written.
class MacroTable {
public:
    static constexpr int FunctionKeys = 12;
    static constexpr int Count = 2 * FunctionKeys; // F1..F12, then Shift+F1..Shift+F12
    // What a hand-edited file may hold; longer names and texts are cut.
    static constexpr int NameLimit = 40;
    static constexpr int TextLimit = 4000;

    Macro& operator[](int slot) { return macros[size_t(slot)]; }
    const Macro& operator[](int slot) const { return macros[size_t(slot)]; }
    bool isEmpty() const;
    bool operator==(const MacroTable& other) const { return macros == other.macros; }

    // "F1" ... "F12", "ShiftF1" ... "ShiftF12": the slot's key in the file.
    static QString storedKey(int slot);
    // "F1" ... "Shift+F12", as the operator reads it.
    static QString keyText(int slot);
    // 1 to 12, and whether Shift is held, for a slot.
    static int functionKey(int slot) { return slot % FunctionKeys + 1; }
    static bool shifted(int slot) { return slot >= FunctionKeys; }

    // Reads and writes the table in the current group of `settings`
    // ("Macros/Default", "Macros/Host3"). Reading ignores keys it does not
    // know and takes any value as text.
    void read(QSettings& settings);
    void write(QSettings& settings) const;

private:
    std::array<Macro, Count> macros;
};
