// ejimport: writes the general dictionary's lexicon source from EDICT and
// WordNet.
//
//   ejimport EDICT WORDNET_DIR OUTPUT [--second OUTPUT2] [--hand FILE]... [--known FILE]...
//
// --second: the keys are shared out between OUTPUT and OUTPUT2 in key order,
// half of the entries each, for two dictionaries whose indexes each fit the
// 99 expanded-memory units a dictionary may have.
// --hand: lexicon sources whose keys take their senses from the file instead
// of the import. --known: lexicon sources of dictionaries searched before this
// one; their keys are left out (the lookup would never reach them here), but
// their verbs still give their inflected forms.
#include "import.h"

int main(int argc, char** argv) {
    return ej::import::import_main(argc, argv);
}
