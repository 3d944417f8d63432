/*
 * Keeps two constant text tables and hands out one of them by reference, so a change of language
 * means asking again. Both are filled by position in the field order of Texts, and many
 * neighbouring fields share a type, so strings in the wrong order still compile. The tables last
 * as long as the program, so pointers taken from them stay valid.
 */
#include "game/texts.h"

namespace {

// One string per character, because each of these takes three bytes in UTF-8. The lengths in the
// tables are written by hand and must follow these arrays: 6 here, 4 for the other three.
const char* const kJapaneseSlow[] = {"速", "度", "Ｄ", "Ｏ", "Ｗ", "Ｎ"};
const char* const kJapaneseFast[] = {"速", "度", "Ｕ", "Ｐ"};
const char* const kEnglishSlow[] = {"S", "L", "O", "W"};
const char* const kEnglishFast[] = {"F", "A", "S", "T"};

const Texts kJapanese{
    "あそぶ",
    "あそびかた",
    "やめる",
    "F2: オプション",
    "データを消去してもよろしいですか？",
    "はい",
    "いいえ",
    "データが消去されました",
    "クリアタイム",
    "クリア!",
    "全ステージクリア!　Thank you for playing!",
    "ゴースト ON",
    "つづける",
    "はじめからやりなおす",
    "やめる",
    kJapaneseSlow,
    6,
    kJapaneseFast,
    4,
    "オプション",
    {"ひだり", "みぎ", "うえ", "した", "ジャンプ・けってい", "ため攻撃・キャンセル", "ポーズ",
     "ゴースト きりかえ", "スクリーンショット", "パッド ジャンプ", "パッド ため攻撃",
     "パッド ポーズ", "パッド ゴースト", "もとにもどす", "おんがく", "こうかおん", "ウィンドウ",
     "フルスクリーン", "ゴースト", "ことば", "もどる"},
    "キーを おしてね",
    "ボタンを おしてね",
    "そのキーは つかえません",
    "ON",
    "OFF",
    "日本語",
    "",
    "せかい %d:%d.%d %s",
    "あなたは %dい",
    "せかい %dい",
    "ゴースト せかい1い",
    "ゴースト ひとつうえ",
    "その なまえは つかわれています",
    "なまえは 1から16もじ です",
    "サーバーに つながりません",
};

// Lines with conversions must take the same ones in the same order as the Japanese table, such as
// three %d and then %s for the world's best.
const Texts kEnglish{
    "Play",
    "How to play",
    "Quit",
    "F2: Options",
    "Erase all your records?",
    "Yes",
    "No",
    "Your records are erased.",
    "Best time",
    "Cleared!",
    "All stages cleared! Thank you for playing!",
    "Ghost ON",
    "Resume",
    "Restart",
    "Quit",
    kEnglishSlow,
    4,
    kEnglishFast,
    4,
    "Options",
    {"Left", "Right", "Up", "Down", "Jump / OK", "Charge / Back", "Pause", "Ghost on/off",
     "Screenshot", "Pad: jump", "Pad: charge", "Pad: pause", "Pad: ghost", "Reset controls",
     "Music", "Sound effects", "Window", "Fullscreen", "Ghost", "Language", "Back"},
    "Press a key",
    "Press a button",
    "That key can't be used",
    "ON",
    "OFF",
    "English",
    "_en",
    "World %d:%d.%d %s",
    "Your rank: %d",
    "World rank: %d",
    "Ghost: world's best",
    "Ghost: next above you",
    "That name is taken",
    "Names are 1 to 16 characters",
    "The server cannot be reached",
};

}  // namespace

// A value other than English, even one outside the enum, gives the Japanese table.
const Texts& texts_of(Language language) {
    return language == Language::English ? kEnglish : kJapanese;
}
