/*
 * Four fixed tables of invented names, each sized by its count constant from the header, and four
 * pickers that each return one entry of a table, chosen by Random15 modulo that same count. The
 * returned pointers point at string literals that live for the whole run, so callers can keep them
 * but must not write to or free them. A list with more initialisers than its count fails to
 * compile; one with fewer leaves its last entries null, and a picker could then return null.
 */
#include "cockpit/pilotnames.h"

#include "sim/sides.h"

// Given names in no order; the picker reaches every slot up to MALE_NAME_COUNT, so a name added
// here needs the count raised with it or the table will not compile.
const char* const MaleNames[MALE_NAME_COUNT] = {
    "Fenmer", "Gilius", "Pergo", "Coran", "Malrick", "Dunwin", "Ulbert", "Ranvin", "Barby", "Norrick", "Corton",
    "Norvin", "Marbert", "Osvin", "Perton", "Torvin", "Pervin", "Garton", "Torard", "Perius", "Stanvin", "Wengo",
    "Halmer", "Tamley", "Wenian", "Belford", "Stanan", "Ulley", "Ranwin", "Dungo", "Tamric", "Jorley", "Marmer",
    "Perwald", "Lorbert", "Corden", "Fenley", "Fenan", "Stanrick", "Fenric", "Dunbert", "Edley", "Gilden", "Vargo",
    "Jorrec", "Garard", "Malrec", "Alford", "Osgo", "Marius", "Rodrec", "Barrick", "Stanmer", "Almond", "Lorrec",
    "Stango", "Rodvin", "Ulrick", "Halley", "Malan", "Jorrick", "Lormer", "Halden", "Kelan", "Garro", "Garmond",
    "Darmond", "Barbert", "Ranric", "Wenden", "Malton", "Garley", "Stanby", "Alby", "Fenmond", "Dunian", "Torian",
    "Albert", "Osmond", "Lorric", "Ranro", "Osro", "Barvin", "Halford", "Ulmond", "Dunmond", "Edmer", "Dunric",
    "Fenton", "Wenmer", "Oswin", "Garric", "Branrick", "Calmond", "Lorden", "Ranmond", "Halrec", "Norgo", "Rodley",
    "Fenro", "Wenley", "Halmond", "Alrec", "Tormer", "Barius", "Stanmond", "Jorian", "Malwin", "Corro", "Dunmer",
    "Calric", "Tamro", "Alro", "Rodric", "Gilmer", "Malbert", "Wenard", "Dunrick", "Darford",
};

// Each entry stays within PILOT_NAME_MAX characters, as the header promises; the longest here,
// such as Gwenanna and Gwenette, run to eight letters.
const char* const FemaleNames[FEMALE_NAME_COUNT] = {
    "Wynine", "Marissa", "Jesora", "Gwenette", "Marara", "Fenda", "Selora", "Beleth", "Alia", "Velwyn", "Cellie",
    "Nelora", "Gwenora", "Marette", "Adette", "Gwenine", "Nellie", "Seleth", "Tameth", "Alda", "Kalona", "Isara",
    "Linette", "Linara", "Belanna", "Veline", "Tamara", "Darara", "Gwenanna", "Velda", "Maranna", "Darissa",
    "Rosda", "Celine", "Daria", "Fenine", "Darlie", "Adine", "Nelona", "Coria",
};

// Several surnames reach the limit of 11 exactly, for example Kettlewater, Thornthorpe and
// Quillthorpe, so any longer one would break the header's limit.
const char* const Surnames[SURNAME_COUNT] = {
    "Elmlow", "Kettlewick", "Yarby", "Sandlow", "Langdale", "Elmthorpe", "Caldfold", "Marshmore", "Langbank",
    "Bramwater", "Dunford", "Cragwell", "Falwick", "Netherley", "Bramstead", "Gillhurst", "Thornthorpe",
    "Quillfold", "Ashthorpe", "Nethermere", "Ashmore", "Fernlow", "Brimgrove", "Blackhurst", "Hollinmere",
    "Stanwick", "Thornstead", "Gilldale", "Gorsebank", "Craggrove", "Wexwater", "Wexhurst", "Hollinhurst",
    "Blackfold", "Hollinfold", "Quillstead", "Drumridge", "Wexfold", "Quillthorpe", "Sandgrove", "Brimwater",
    "Brackmere", "Marshwater", "Brimton", "Stanmore", "Caldwater", "Penmore", "Ashstead", "Oakthorpe", "Caldridge",
    "Elmmere", "Dunmore", "Quillhurst", "Caldwick", "Drumton", "Stanthorpe", "Quillley", "Rookdale", "Falmore",
    "Elmhurst", "Gorsestead", "Dunlow", "Stangrove", "Sandton", "Marshstead", "Brimwick", "Yarridge", "Fernton",
    "Caldmore", "Bramhurst", "Hartfold", "Brackmore", "Dunton", "Fernthorpe", "Fernwick", "Penhurst", "Langgrove",
    "Collby", "Ashcombe", "Marshley", "Rookby", "Yarmore", "Kettlewater", "Bramford", "Caldgrove", "Rookshaw",
    "Penford", "Hartshaw", "Stanlow", "Hartmere", "Marshmere", "Ashmere", "Hollinlow",
};

// Nicknames may hold a space, and the space counts toward the limit, so two-word entries such as
// Old Biscuit, Silent Crow and Night Viper already use all 11 characters.
const char* const Nicknames[NICKNAME_COUNT] = {
    "Lone Ghost", "Iron Bull", "Sly Crow", "Quick Wolf", "Gopher", "Grim Viper", "Rusty Fox", "Happy Ghost",
    "Night Tank", "Pirate", "Hot Rider", "Sky Shark", "Pebbles", "Cold Bolt", "Sly Wolf", "Wild Wolf", "Swift Duck",
    "Blue Fox", "Sky Hammer", "Old Dog", "Swift Boots", "Grim Mule", "Swift Bolt", "Cold Spud", "Ace", "Smokey",
    "Sly Viper", "Cheddar", "Old Spud", "Iron Spud", "Happy Mule", "Mad Ace", "Blue Bull", "Dusty Hawk",
    "Grey Hammer", "Hot Dog", "Chopper", "Swift Ace", "Hot Crow", "Yeti", "Hot Boots", "Swift Crow", "Red Dog",
    "Rocket", "Red Wolf", "Cold Ace", "Big Hammer", "Hot Dart", "Mad Spud", "Silent Crow", "Silent Dart", "Skipper",
    "Wild Cat", "Silent Cat", "Mad Shark", "Old Biscuit", "Happy Dog", "Lucky Owl", "Grey Mule", "Steel Cat",
    "Swift Dog", "Storm Cat", "Lucky Spud", "Lucky Fox", "Sky Hawk", "Big Hawk", "Lone Fox", "Blue Ghost",
    "Big Ace", "Wild Shark", "Happy Spud", "Old Owl", "Breezy", "Night Jack", "Silent Bear", "Iron Cat",
    "Iron Viper", "Sky Viper", "Hopper", "Mad Bear", "Waffles", "Storm Boots", "Steel Dart", "Storm Shark",
    "Old Fox", "Storm Bull", "Sky Mouse", "Iron Ghost", "Iron Jack", "Sly Dog", "Quick Mouse", "Blue Wolf",
    "Night Wolf", "Grim Spud", "Sprocket", "Ziggy", "Quick Dog", "Grey Bear", "Sparky", "Doc", "Happy Dart",
    "Storm Fox", "Hot Hammer", "Cold Dart", "Lone Owl", "Lone Bolt", "Tiger", "Rusty Cat", "Swift Bear",
    "Red Ghost", "Quick Mule", "Red Hammer", "Hot Spud", "Quick Owl", "Wild Rider", "Moose", "Red Shark",
    "Sly Mouse", "Quick Dart", "Night Viper", "Lone Shark", "Quick Boots", "Dusty Dog", "Grey Boots", "Grey Bull",
    "Storm Jack", "Grey Jack", "Tumble", "Grim Wolf", "Storm Dart", "Red Rider", "Quick Bolt", "Swift Mouse",
    "Noodle", "Blue Viper", "Bingo", "Happy Viper", "Lucky Tank", "Sky Boots", "Lefty", "Red Duck", "Iron Bolt",
    "Sly Duck", "Lucky Bolt", "Old Hammer", "Scooter", "Silent Ace", "Dusty Ace", "Hot Bull", "Nugget", "Lone Jack",
    "Grey Rider", "Blue Bear", "Iron Rider", "Rusty Owl",
};

// The modulus is the table's declared size, so any non-negative Random15 value gives a valid
// index; a value of 200, for instance, picks MaleNames[81].
const char* RandomMaleName() { return MaleNames[Random15() % MALE_NAME_COUNT]; }
// Same scheme over 40 entries: a value of 100 picks FemaleNames[20].
const char* RandomFemaleName() { return FemaleNames[Random15() % FEMALE_NAME_COUNT]; }
// A value of 200 gives 200 % 93 = 14, which is Surnames[14].
const char* RandomSurname() { return Surnames[Random15() % SURNAME_COUNT]; }
// A value of 300 gives 300 % 155 = 145, which is Nicknames[145].
const char* RandomNickname() { return Nicknames[Random15() % NICKNAME_COUNT]; }
