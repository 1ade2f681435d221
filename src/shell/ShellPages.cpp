/*
 * Serves the help pages as ready text, chosen by a page name and a language code. The code is used
 * directly as an index into tables that hold one string per language, so the tables and the
 * language enum must keep the same order: English, French, German, Spanish, Italian, Portuguese.
 * The two kinds of bad input end differently: an unknown language still gives the English page,
 * while an unknown page name gives an empty string.
 */
#include "shell/ShellPages.h"

#include <array>

namespace hearts {

namespace {

using Texts = std::array<const char*, kLanguageCount>;

// Adjacent literals join into one string, so only the comma after a language's last line ends its
// entry. Losing the comma after the French text would join French and German at index 1, move
// Spanish to index 2 and leave the last slot null, which cannot be made into a std::string. Lines
// within an entry end in a newline except the last, so the page has no blank line at its foot. A
// new bullet belongs in each language.
const Texts kHowToPlay = {
    "• Choose a table: Offline against the computer, Online, or with friends.\n"
    "• Tap Choose to set your bet and the number of players (3 or 4).\n"
    "• Pass three cards when asked, then play one card each turn by dragging it to the table.\n"
    "• Follow the suit that was led if you can. Avoid taking hearts and the Queen of Spades.\n"
    "• Spin the daily wheel for free coins.",
    "• Choisissez une table : hors ligne contre l'ordinateur, en ligne ou entre amis.\n"
    "• Touchez Choisir pour régler votre mise et le nombre de joueurs (3 ou 4).\n"
    "• Passez trois cartes quand on vous le demande, puis jouez une carte à chaque tour en la faisant glisser sur la table.\n"
    "• Fournissez la couleur demandée si vous le pouvez. Évitez les cœurs et la Dame de pique.\n"
    "• Faites tourner la roue quotidienne pour gagner des pièces.",
    "• Wähle einen Tisch: offline gegen den Computer, online oder mit Freunden.\n"
    "• Tippe auf Wählen, um Einsatz und Spielerzahl (3 oder 4) festzulegen.\n"
    "• Gib drei Karten weiter, wenn du dazu aufgefordert wirst, und spiele dann in jedem Zug eine Karte, indem du sie auf den Tisch ziehst.\n"
    "• Bediene die ausgespielte Farbe, wenn du kannst. Meide Herzen und die Pik-Dame.\n"
    "• Drehe täglich am Glücksrad für Gratismünzen.",
    "• Elige una mesa: sin conexión contra el ordenador, en línea o con amigos.\n"
    "• Toca Elegir para fijar tu apuesta y el número de jugadores (3 o 4).\n"
    "• Pasa tres cartas cuando se te pida y luego juega una carta por turno arrastrándola a la mesa.\n"
    "• Sigue el palo jugado si puedes. Evita llevarte corazones y la Reina de Picas.\n"
    "• Gira la ruleta diaria para ganar monedas gratis.",
    "• Scegli un tavolo: offline contro il computer, online o con gli amici.\n"
    "• Tocca Scegli per impostare la puntata e il numero di giocatori (3 o 4).\n"
    "• Passa tre carte quando richiesto, poi gioca una carta a turno trascinandola sul tavolo.\n"
    "• Rispondi al seme giocato se puoi. Evita i cuori e la Donna di picche.\n"
    "• Gira la ruota giornaliera per monete gratis.",
    "• Escolha uma mesa: offline contra o computador, online ou com amigos.\n"
    "• Toque em Escolher para definir a aposta e o número de jogadores (3 ou 4).\n"
    "• Passe três cartas quando pedido e depois jogue uma carta por vez arrastando-a para a mesa.\n"
    "• Siga o naipe jogado se puder. Evite levar copas e a Dama de Espadas.\n"
    "• Gire a roda diária para ganhar moedas grátis.",
};

// Unlike the bullets above, these pieces have no newlines: each entry is one paragraph, and the
// space closing a piece is what keeps its last sentence apart from the next. The figures are
// written out in each language, so a change in scoring means editing every entry. They also hang
// together: thirteen hearts at 1 point plus 13 for the Queen make the 26 given to each other
// player. This is display text only, and nothing here enforces the rules it describes.
const Texts kRules = {
    "Each heart taken scores 1 point and the Queen of Spades 13. Whoever holds the Two of Clubs leads the first trick. "
    "Hearts may not be led until a heart has been discarded, unless nothing else is left. "
    "Taking every heart and the Queen of Spades (shooting the moon) gives 26 points to each other player instead. "
    "Cards are passed left, right, across and then kept, in turn. The game ends when a player reaches 100 points; "
    "the lowest score wins the pot.",
    "Chaque cœur ramassé vaut 1 point et la Dame de pique 13. Le joueur qui a le deux de trèfle entame le premier pli. "
    "On ne peut pas entamer à cœur avant qu'un cœur ait été défaussé, sauf s'il ne reste que des cœurs. "
    "Ramasser tous les cœurs et la Dame de pique donne 26 points à chacun des autres joueurs. "
    "Les cartes passent à gauche, à droite, en face, puis on les garde, à tour de rôle. La partie s'arrête quand un joueur atteint 100 points ; "
    "le score le plus bas remporte la mise.",
    "Jedes genommene Herz zählt 1 Punkt, die Pik-Dame 13. Wer die Kreuz-Zwei hat, spielt den ersten Stich aus. "
    "Herz darf erst ausgespielt werden, wenn ein Herz abgeworfen wurde, außer es bleibt nichts anderes. "
    "Wer alle Herzen und die Pik-Dame nimmt, gibt stattdessen jedem anderen Spieler 26 Punkte. "
    "Karten werden reihum nach links, rechts, gegenüber weitergegeben und dann behalten. Das Spiel endet, wenn jemand 100 Punkte erreicht; "
    "die niedrigste Punktzahl gewinnt den Pott.",
    "Cada corazón que te lleves vale 1 punto y la Reina de Picas 13. Quien tenga el dos de tréboles sale en la primera baza. "
    "No se puede salir con corazones hasta que se haya descartado uno, salvo que no quede otra cosa. "
    "Llevarse todos los corazones y la Reina de Picas da 26 puntos a cada uno de los demás jugadores. "
    "Las cartas se pasan a la izquierda, a la derecha, al frente y luego se quedan, por turnos. La partida termina cuando alguien llega a 100 puntos; "
    "la puntuación más baja gana el bote.",
    "Ogni cuore preso vale 1 punto e la Donna di picche 13. Chi ha il due di fiori apre la prima presa. "
    "Non si può aprire a cuori finché non ne è stato scartato uno, a meno che non resti altro. "
    "Chi prende tutti i cuori e la Donna di picche dà invece 26 punti a ciascun altro giocatore. "
    "Le carte si passano a sinistra, a destra, di fronte e poi si tengono, a turno. La partita finisce quando un giocatore arriva a 100 punti; "
    "il punteggio più basso vince il piatto.",
    "Cada copas levada vale 1 ponto e a Dama de Espadas 13. Quem tiver o dois de paus abre a primeira vaza. "
    "Não se pode abrir com copas antes de uma copas ser descartada, a não ser que não reste outra coisa. "
    "Levar todas as copas e a Dama de Espadas dá 26 pontos a cada um dos outros jogadores. "
    "As cartas passam para a esquerda, a direita, em frente e depois ficam, alternadamente. O jogo termina quando alguém chega a 100 pontos; "
    "a menor pontuação ganha o pote.",
};

}  // namespace

// Returns a fresh string, so the caller may keep or change it without touching the tables. For
// example, "rules" with a language code of 3 gives the Spanish rules.
std::string ShellPages::Text(const std::string& page, GD_LangCode language) {
  auto i = static_cast<size_t>(language);
  // The cast to an unsigned type turns a negative code into a very large number, so this one
  // comparison covers both ends of the range. It has to run before either table is indexed.
  if (i >= kLanguageCount) i = 0;
  // Names are matched exactly, including case: "Rules" finds no page.
  if (page == "howtoplay") return kHowToPlay[i];
  if (page == "rules") return kRules[i];
  // Reached for any other name, whatever the language; a caller can tell a missing page by the
  // empty result, since no table entry is empty.
  return "";
}

}  // namespace hearts
