#pragma once

#include <optional>

// The keeper of a copied code on X11: the program's own executable started afresh as
// `program --x11-clipboard-keeper DISPLAY`, with the text on its standard input and a channel
// back to its starter on its standard output. It answers with one KeeperWord and then owns the
// CLIPBOARD selection of that display (the DISPLAY variable's when empty) until another client
// takes it or the server goes away.
inline constexpr char x11KeeperOption[] = "--x11-clipboard-keeper";

// What the keeper answers once it owns the selection or knows that it cannot.
enum class KeeperWord : char {
    Owns = 'o',
    NoDisplay = 'd',
    TooLarge = 'l',
    NotOwned = 'n',
};

// Runs the keeper when the arguments are the keeper's, giving the exit status; nothing for any
// other command line. Every program that calls keepOnClipboard() must hand its arguments here
// first, before it starts any thread.
std::optional<int> runAsX11ClipboardKeeper(int argc, char *argv[]);
