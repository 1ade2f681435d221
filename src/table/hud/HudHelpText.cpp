#include "table/hud/HudHelpText.h"

#include <array>

namespace hearts {

namespace {

// In the order of GD_LangCode: en, fr, de, es, it, pt.
const std::array<std::string, kLanguageCount> kRules = {
    // en
    "<b>The aim</b>  Take as few points as you can. Every <#C44036>\xE2\x99\xA5</color> heart you take scores 1 point, "
    "the <b>queen of \xE2\x99\xA0 spades</b> 13. The lowest total wins.\n"
    "<b>The deal</b>  Four players get 13 cards each. With three players the <#C44036>2\xE2\x99\xA6</color> is "
    "taken out and everyone gets 17.\n"
    "<b>Passing</b>  Before each round everyone passes three cards: to the left, to the right, across, and then "
    "one round without passing (three players: left, right, none).\n"
    "<b>Tricks</b>  The <b>2\xE2\x99\xA3</b> leads the first trick. Follow the suit that was led if you can; if "
    "not, play any card. The highest card of the led suit takes the trick and leads the next one.\n"
    "<b>First trick</b>  No hearts and no queen of spades on it, unless your hand holds nothing else.\n"
    "<b>Breaking hearts</b>  Hearts cannot be led until a heart has been played, unless you hold only hearts.\n"
    "<b>Shooting the moon</b>  Take every heart and the queen of spades: you score 0 and every other player 26.\n"
    "<b>The end</b>  The game ends when a player reaches 100 points. The lowest total wins the pot; tied winners "
    "share it.",
    // fr
    "<b>Le but</b>  Marquer le moins de points possible. Chaque <#C44036>\xE2\x99\xA5</color> c\xC5\x93ur ramass\xC3\xA9 "
    "vaut 1 point, la <b>dame de \xE2\x99\xA0 pique</b> 13. Le plus petit total gagne.\n"
    "<b>La donne</b>  \xC3\x80 quatre, chacun re\xC3\xA7oit 13 cartes. \xC3\x80 trois, on retire le "
    "<#C44036>2\xE2\x99\xA6</color> et chacun en re\xC3\xA7oit 17.\n"
    "<b>Le passage</b>  Avant chaque manche, chacun passe trois cartes : \xC3\xA0 gauche, \xC3\xA0 droite, en face, "
    "puis une manche sans passage (\xC3\xA0 trois : gauche, droite, aucun).\n"
    "<b>Les plis</b>  Le <b>2\xE2\x99\xA3</b> ouvre le premier pli. Fournissez la couleur demand\xC3\xA9"
    "e si vous "
    "le pouvez, sinon jouez n'importe quelle carte. La plus forte carte de la couleur demand\xC3\xA9"
    "e remporte le "
    "pli et ouvre le suivant.\n"
    "<b>Premier pli</b>  Ni c\xC5\x93ur ni dame de pique, sauf si vous n'avez rien d'autre.\n"
    "<b>Briser les c\xC5\x93urs</b>  On ne peut pas entamer \xC3\xA0 c\xC5\x93ur avant qu'un c\xC5\x93ur ait \xC3\xA9t\xC3\xA9 "
    "jou\xC3\xA9, sauf si l'on n'a que des c\xC5\x93urs.\n"
    "<b>Grand chelem</b>  Ramassez tous les c\xC5\x93urs et la dame de pique : vous marquez 0 et les autres 26.\n"
    "<b>La fin</b>  La partie s'arr\xC3\xAAte quand un joueur atteint 100 points. Le plus petit total remporte le "
    "pot ; les ex \xC3\xA6quo le partagent.",
    // de
    "<b>Das Ziel</b>  M\xC3\xB6glichst wenige Punkte sammeln. Jedes <#C44036>\xE2\x99\xA5</color> Herz z\xC3\xA4hlt 1 Punkt, "
    "die <b>Pik-Dame \xE2\x99\xA0</b> 13. Die niedrigste Summe gewinnt.\n"
    "<b>Das Geben</b>  Zu viert bekommt jeder 13 Karten. Zu dritt wird die <#C44036>Karo-2</color> entfernt und "
    "jeder bekommt 17.\n"
    "<b>Schieben</b>  Vor jeder Runde gibt jeder drei Karten weiter: nach links, nach rechts, nach gegen\xC3\xBC"
    "ber, "
    "dann eine Runde ohne Schieben (zu dritt: links, rechts, keine).\n"
    "<b>Stiche</b>  Die <b>Kreuz-2 \xE2\x99\xA3</b> spielt zum ersten Stich aus. Bedienen Sie die ausgespielte Farbe, "
    "wenn Sie k\xC3\xB6nnen, sonst eine beliebige Karte. Die h\xC3\xB6"
    "chste Karte der ausgespielten Farbe gewinnt den "
    "Stich und spielt neu aus.\n"
    "<b>Erster Stich</b>  Kein Herz und keine Pik-Dame, au\xC3\x9F"
    "er Sie haben nichts anderes.\n"
    "<b>Herz brechen</b>  Herz darf erst ausgespielt werden, wenn schon ein Herz gefallen ist, au\xC3\x9F"
    "er Sie haben "
    "nur noch Herz.\n"
    "<b>Durchmarsch</b>  Nehmen Sie alle Herzen und die Pik-Dame: Sie bekommen 0, alle anderen 26.\n"
    "<b>Das Ende</b>  Das Spiel endet, sobald jemand 100 Punkte erreicht. Die niedrigste Summe gewinnt den Pott; "
    "bei Gleichstand wird geteilt.",
    // es
    "<b>El objetivo</b>  Sumar los menos puntos posibles. Cada <#C44036>\xE2\x99\xA5</color> coraz\xC3\xB3n que te "
    "llevas vale 1 punto y la <b>reina de \xE2\x99\xA0 picas</b>, 13. Gana el total m\xC3\xA1s bajo.\n"
    "<b>El reparto</b>  Con cuatro jugadores cada uno recibe 13 cartas. Con tres se quita el "
    "<#C44036>2\xE2\x99\xA6</color> y cada uno recibe 17.\n"
    "<b>El pase</b>  Antes de cada ronda todos pasan tres cartas: a la izquierda, a la derecha, al de enfrente y "
    "luego una ronda sin pase (con tres: izquierda, derecha, ninguno).\n"
    "<b>Las bazas</b>  El <b>2\xE2\x99\xA3</b> sale en la primera baza. Sigue el palo de salida si puedes; si no, "
    "juega cualquier carta. La carta m\xC3\xA1s alta del palo de salida gana la baza y sale en la siguiente.\n"
    "<b>Primera baza</b>  Ni corazones ni la reina de picas, salvo que no tengas otra cosa.\n"
    "<b>Romper corazones</b>  No se puede salir con corazones hasta que se haya jugado uno, salvo que solo te "
    "queden corazones.\n"
    "<b>Disparar a la luna</b>  Ll\xC3\xA9vate todos los corazones y la reina de picas: t\xC3\xBA sumas 0 y los dem\xC3\xA1s 26.\n"
    "<b>El final</b>  La partida termina cuando alguien llega a 100 puntos. El total m\xC3\xA1s bajo gana el bote; "
    "si hay empate, se reparte.",
    // it
    "<b>Lo scopo</b>  Prendere meno punti possibile. Ogni <#C44036>\xE2\x99\xA5</color> cuori preso vale 1 punto, la "
    "<b>donna di \xE2\x99\xA0 picche</b> 13. Vince il totale pi\xC3\xB9 basso.\n"
    "<b>La distribuzione</b>  In quattro ognuno riceve 13 carte. In tre si toglie il <#C44036>2\xE2\x99\xA6</color> e "
    "ognuno ne riceve 17.\n"
    "<b>Il passaggio</b>  Prima di ogni mano tutti passano tre carte: a sinistra, a destra, di fronte e poi una mano "
    "senza passaggio (in tre: sinistra, destra, nessuno).\n"
    "<b>Le prese</b>  Il <b>2\xE2\x99\xA3</b> apre la prima presa. Rispondi al seme giocato se puoi, altrimenti gioca "
    "una carta qualsiasi. La carta pi\xC3\xB9 alta del seme d'uscita vince la presa e apre la successiva.\n"
    "<b>Prima presa</b>  Niente cuori n\xC3\xA9 donna di picche, a meno che tu non abbia altro.\n"
    "<b>Rompere i cuori</b>  Non si pu\xC3\xB2 aprire con cuori finch\xC3\xA9 non ne \xC3\xA8 stato giocato uno, a meno che "
    "tu non abbia solo cuori.\n"
    "<b>Cappotto</b>  Prendi tutti i cuori e la donna di picche: tu segni 0 e tutti gli altri 26.\n"
    "<b>La fine</b>  La partita finisce quando qualcuno arriva a 100 punti. Il totale pi\xC3\xB9 basso vince il "
    "piatto; i pari merito se lo dividono.",
    // pt
    "<b>O objetivo</b>  Fazer o m\xC3\xADnimo de pontos. Cada <#C44036>\xE2\x99\xA5</color> copas que voc\xC3\xAA leva vale "
    "1 ponto e a <b>dama de \xE2\x99\xA0 espadas</b>, 13. Vence o menor total.\n"
    "<b>A distribui\xC3\xA7\xC3\xA3o</b>  Com quatro jogadores cada um recebe 13 cartas. Com tr\xC3\xAAs, tira-se o "
    "<#C44036>2\xE2\x99\xA6</color> e cada um recebe 17.\n"
    "<b>A passagem</b>  Antes de cada rodada todos passam tr\xC3\xAAs cartas: para a esquerda, para a direita, para a "
    "frente e depois uma rodada sem passar (com tr\xC3\xAAs: esquerda, direita, nenhuma).\n"
    "<b>As vazas</b>  O <b>2\xE2\x99\xA3</b> abre a primeira vaza. Siga o naipe jogado se puder; se n\xC3\xA3o, jogue "
    "qualquer carta. A carta mais alta do naipe de sa\xC3\xAD"
    "da leva a vaza e abre a seguinte.\n"
    "<b>Primeira vaza</b>  Nem copas nem a dama de espadas, a n\xC3\xA3o ser que voc\xC3\xAA n\xC3\xA3o tenha outra carta.\n"
    "<b>Quebrar copas</b>  N\xC3\xA3o se pode sair com copas antes de uma copa ter sido jogada, a n\xC3\xA3o ser que voc\xC3\xAA "
    "s\xC3\xB3 tenha copas.\n"
    "<b>Acertar a lua</b>  Leve todas as copas e a dama de espadas: voc\xC3\xAA marca 0 e todos os outros 26.\n"
    "<b>O fim</b>  O jogo acaba quando algu\xC3\xA9m chega a 100 pontos. O menor total leva o pote; empatados "
    "dividem.",
};

const std::array<std::string, kLanguageCount> kHowToPlay = {
    // en
    "<b>1. Your stake</b>  When the first round is dealt your bet goes into the pot in the top bar, with 100 from "
    "each computer player.\n"
    "<b>2. Pass three cards</b>  Drag three cards onto the slots in the middle (or tap a slot to take one back), "
    "then tap <b>Pass</b>. Pass your dangerous cards: high spades, the queen of spades, high hearts.\n"
    "<b>3. Play a card</b>  On your turn your playable cards stay bright. Drag one to the middle of the table.\n"
    "<b>4. Watch the tricks</b>  The number next to each player is what they took this round; your game total "
    "is in the top bar.\n"
    "<b>5. Between rounds</b>  The scorecard shows every player's round and total. The next round starts by "
    "itself after 15 seconds.\n"
    "<b>6. Winning</b>  When someone reaches 100 the lowest total wins the pot and a crown. Tap "
    "<b>New Game</b> to play again.\n"
    "<b>Tip</b>  Get rid of a whole suit early: when you cannot follow, you may throw away the queen of spades "
    "or your hearts.",
    // fr
    "<b>1. Votre mise</b>  \xC3\x80 la premi\xC3\xA8re donne, votre mise part dans le pot de la barre du haut, avec "
    "100 de chaque joueur ordinateur.\n"
    "<b>2. Passez trois cartes</b>  Faites glisser trois cartes sur les emplacements du centre (touchez un "
    "emplacement pour en reprendre une), puis touchez <b>Passer</b>. Passez vos cartes dangereuses : gros piques, "
    "dame de pique, gros c\xC5\x93urs.\n"
    "<b>3. Jouez une carte</b>  \xC3\x80 votre tour, les cartes jouables restent claires. Faites-en glisser une "
    "au centre de la table.\n"
    "<b>4. Suivez les plis</b>  Le nombre pr\xC3\xA8s de chaque joueur indique ses points de la manche ; votre total "
    "est dans la barre du haut.\n"
    "<b>5. Entre les manches</b>  La feuille de score montre la manche et le total de chacun. La manche "
    "suivante commence seule apr\xC3\xA8s 15 secondes.\n"
    "<b>6. Gagner</b>  Quand quelqu'un atteint 100, le plus petit total gagne le pot et une couronne. Touchez "
    "<b>Nouvelle partie</b> pour rejouer.\n"
    "<b>Astuce</b>  Videz-vous t\xC3\xB4t d'une couleur : quand vous ne pouvez pas fournir, vous pouvez vous "
    "d\xC3\xA9"
    "fausser de la dame de pique ou de vos c\xC5\x93urs.",
    // de
    "<b>1. Ihr Einsatz</b>  Beim ersten Geben geht Ihr Einsatz in den Pott oben in der Leiste, dazu 100 von jedem "
    "Computerspieler.\n"
    "<b>2. Drei Karten schieben</b>  Ziehen Sie drei Karten auf die Felder in der Mitte (Tippen auf ein Feld "
    "holt eine zur\xC3\xBC"
    "ck) und tippen Sie auf <b>Schieben</b>. Geben Sie gef\xC3\xA4hrliche Karten weiter: hohe "
    "Pik, die Pik-Dame, hohe Herzen.\n"
    "<b>3. Karte spielen</b>  Wenn Sie dran sind, bleiben spielbare Karten hell. Ziehen Sie eine in die Tischmitte.\n"
    "<b>4. Stiche verfolgen</b>  Die Zahl bei jedem Spieler zeigt seine Punkte dieser Runde; Ihre Gesamtsumme "
    "steht oben in der Leiste.\n"
    "<b>5. Zwischen den Runden</b>  Die Wertung zeigt Runde und Summe aller Spieler. Die n\xC3\xA4"
    "chste Runde "
    "beginnt nach 15 Sekunden von selbst.\n"
    "<b>6. Gewinnen</b>  Erreicht jemand 100, gewinnt die niedrigste Summe den Pott und eine Krone. Tippen Sie "
    "auf <b>Neues Spiel</b>, um weiterzuspielen.\n"
    "<b>Tipp</b>  Werden Sie fr\xC3\xBCh eine Farbe los: Wer nicht bedienen kann, darf die Pik-Dame oder Herzen "
    "abwerfen.",
    // es
    "<b>1. Tu apuesta</b>  En el primer reparto tu apuesta va al bote de la barra superior, junto con 100 de cada "
    "jugador de la m\xC3\xA1quina.\n"
    "<b>2. Pasa tres cartas</b>  Arrastra tres cartas a las casillas del centro (toca una casilla para recuperar "
    "una) y toca <b>Pasar</b>. Pasa tus cartas peligrosas: picas altas, la reina de picas, corazones altos.\n"
    "<b>3. Juega una carta</b>  En tu turno, las cartas que puedes jugar quedan iluminadas. Arrastra una al centro "
    "de la mesa.\n"
    "<b>4. Sigue las bazas</b>  El n\xC3\xBAmero junto a cada jugador son sus puntos de la ronda; tu total est\xC3\xA1 "
    "en la barra superior.\n"
    "<b>5. Entre rondas</b>  La tabla muestra la ronda y el total de cada jugador. La siguiente ronda empieza sola "
    "a los 15 segundos.\n"
    "<b>6. Ganar</b>  Cuando alguien llega a 100, el total m\xC3\xA1s bajo gana el bote y una corona. Toca "
    "<b>Nueva partida</b> para volver a jugar.\n"
    "<b>Consejo</b>  Qu\xC3\xA9"
    "date pronto sin un palo: cuando no puedas seguir, podr\xC3\xA1s descartar la reina de "
    "picas o tus corazones.",
    // it
    "<b>1. La tua puntata</b>  Alla prima distribuzione la tua puntata va nel piatto della barra in alto, con 100 "
    "da ogni giocatore del computer.\n"
    "<b>2. Passa tre carte</b>  Trascina tre carte sugli spazi al centro (tocca uno spazio per riprenderne una), "
    "poi tocca <b>Passa</b>. Passa le carte pericolose: picche alte, la donna di picche, cuori alti.\n"
    "<b>3. Gioca una carta</b>  Al tuo turno le carte giocabili restano chiare. Trascinane una al centro del "
    "tavolo.\n"
    "<b>4. Segui le prese</b>  Il numero accanto a ogni giocatore sono i suoi punti della mano; il tuo totale \xC3\xA8 "
    "nella barra in alto.\n"
    "<b>5. Tra una mano e l'altra</b>  Il segnapunti mostra la mano e il totale di tutti. La mano successiva "
    "parte da sola dopo 15 secondi.\n"
    "<b>6. Vincere</b>  Quando qualcuno arriva a 100, il totale pi\xC3\xB9 basso vince il piatto e una corona. Tocca "
    "<b>Nuova partita</b> per giocare ancora.\n"
    "<b>Consiglio</b>  Liberati presto di un seme: quando non puoi rispondere puoi scartare la donna di picche o "
    "i tuoi cuori.",
    // pt
    "<b>1. Sua aposta</b>  Na primeira distribui\xC3\xA7\xC3\xA3o sua aposta vai para o pote na barra de cima, com 100 "
    "de cada jogador do computador.\n"
    "<b>2. Passe tr\xC3\xAAs cartas</b>  Arraste tr\xC3\xAAs cartas para os espa\xC3\xA7os do centro (toque num espa\xC3\xA7o "
    "para pegar uma de volta) e toque em <b>Passar</b>. Passe as cartas perigosas: espadas altas, a dama de "
    "espadas, copas altas.\n"
    "<b>3. Jogue uma carta</b>  Na sua vez, as cartas jog\xC3\xA1veis ficam claras. Arraste uma para o centro da mesa.\n"
    "<b>4. Acompanhe as vazas</b>  O n\xC3\xBAmero ao lado de cada jogador s\xC3\xA3o os pontos da rodada; o seu total "
    "fica na barra de cima.\n"
    "<b>5. Entre rodadas</b>  O placar mostra a rodada e o total de todos. A rodada seguinte come\xC3\xA7"
    "a sozinha "
    "ap\xC3\xB3s 15 segundos.\n"
    "<b>6. Vencer</b>  Quando algu\xC3\xA9m chega a 100, o menor total leva o pote e uma coroa. Toque em "
    "<b>Novo jogo</b> para jogar de novo.\n"
    "<b>Dica</b>  Livre-se cedo de um naipe: quando n\xC3\xA3o puder seguir, pode descartar a dama de espadas ou "
    "suas copas.",
};

size_t indexOf(GD_LangCode language) {
  auto i = static_cast<size_t>(language);
  return i < kLanguageCount ? i : 0;
}

}  // namespace

const std::string& HudHelpText::rules(GD_LangCode language) { return kRules[indexOf(language)]; }
const std::string& HudHelpText::howToPlay(GD_LangCode language) { return kHowToPlay[indexOf(language)]; }

}  // namespace hearts
