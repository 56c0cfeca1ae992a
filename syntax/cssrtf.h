#pragma once
// TCSSRTF: style sheets. Selectors (element names, classes, ids, pseudo
// classes and elements, attribute selectors), at-rules, declarations
// (property names, values, numbers with their units, hex colours, strings,
// url(), !important) and comments, which run over lines.
//
// Blocks nest: a conditional at-rule holds rules or, inside a style rule,
// declarations, and a style rule may hold nested rules. The scan keeps what
// each open block holds in FBlocks, which its scan points save as their
// extra field, so a resumed scan knows whether a word is a selector or a
// property name.
#include "syntax/scanframe.h"

#include <cstdint>

namespace vorn {

class TCSSRTF final : public TScanFrame<TCSSRTF> {
public:
    enum State : std::uint8_t {
        sSelector = 0,     // the items of a rule list, or inside a selector
        sDeclaration = 1,  // the start of an item of a declaration list
        sValue = 2,        // after a property name, up to ";" or a brace
        sAtRule = 3,       // an at-rule's prelude; its block holds what the enclosing block holds
        sAtBlock = 4,      // an at-rule's prelude; its block holds declarations
        sAttrName = 5,     // inside "[" of a selector
        sAttrValue = 6,    // inside "[" after its operator
        // Flags over the others: inside a block comment, or inside a string
        // that a backslash continued past its line end (single-quoted with
        // sSingleQuoted).
        sComment = 0x80,
        sString = 0x40,
        sSingleQuoted = 0x20,
        sWithin = sComment | sString | sSingleQuoted,
    };
    enum Kind : std::uint8_t {
        kEnd,
        kSpace,
        kComment,
        kTag,
        kClass,
        kId,
        kPseudo,
        kAttribute,
        kProperty,
        kValue,
        kNumber,
        kColor,
        kString,
        kUrl,
        kAtRule,
        kImportant,
        kSymbol,
        kKindCount
    };
    // In the HTML converter's colours where the roles meet: selectors'
    // element names and the punctuation blue like tags and symbols, comments
    // maroon, property names black like attribute names, values black like
    // attribute values, strings green. kEnd writes nothing; it shares the
    // blanks' entry.
    static constexpr TTokenKind kTokens[] = {
        {kEnd, "end", 12, {0, 0, 0}},
        {kSpace, "space", 12, {0, 0, 0}},
        {kComment, "comment", 1, {128, 0, 0}},
        {kTag, "element name", 2, {0, 0, 255}},
        {kClass, "class", 3, {0, 0, 128}},
        {kId, "id", 3, {0, 0, 128}},
        {kPseudo, "pseudo-class or pseudo-element", 4, {128, 0, 128}},
        {kAttribute, "attribute name", 5, {0, 0, 0}},
        {kProperty, "property name", 5, {0, 0, 0}},
        {kValue, "value", 6, {0, 0, 0}},
        {kNumber, "number", 7, {0, 128, 128}},
        {kColor, "hex colour", 7, {0, 128, 128}},
        {kString, "string", 8, {0, 128, 0}},
        {kUrl, "url", 8, {0, 128, 0}},
        {kAtRule, "at-rule", 9, {0, 0, 255}, lkBold},
        {kImportant, "!important", 10, {255, 0, 0}, lkBold},
        {kSymbol, "symbol", 11, {0, 0, 255}},
    };

    TCSSRTF();

    void Advance() override;

    // What the open blocks hold.
    std::int32_t Extra() const { return FBlocks; }
    void SetExtra(std::int32_t blocks) { FBlocks = blocks; }

    // Bytes past a word at the start of a declaration that the scan reads to
    // tell a nested rule's selector from a property name; with the other
    // look-aheads it stays within the incremental styler's margin.
    static constexpr std::ptrdiff_t kLookahead = 48;
    // Block levels whose content is recorded; deeper ones hold declarations.
    static constexpr int kRecordedDepth = 24;

private:
    void Dispatch();
    void ScanComment(std::ptrdiff_t p);
    void ScanString(std::ptrdiff_t p, std::uint8_t quote);
    void ScanWithin();
    void ScanName(std::ptrdiff_t p);
    void ScanDeclarationStart(std::ptrdiff_t p);
    void ScanValueWord(std::ptrdiff_t p);
    void ScanHash(std::ptrdiff_t p);
    void ScanAtKeyword(std::ptrdiff_t p);
    void ScanImportant(std::ptrdiff_t p);
    void ScanUrl(std::ptrdiff_t p);
    void OpenBlock(std::ptrdiff_t p);
    void CloseBlock(std::ptrdiff_t p);

    bool InDeclarations() const;
    std::uint8_t ItemStart() const { return InDeclarations() ? sDeclaration : sSelector; }
    std::uint8_t BaseState() const { return FScanState & ~sWithin; }

    // Depth in bits 24..30 (at most 127), then a bit per recorded level:
    // set when that level's block holds declarations.
    std::int32_t FBlocks = 0;
};

} // namespace vorn
