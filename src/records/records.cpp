// Not built yet: replaced by the issue that builds this part.
#include "records/records.h"
void load_records(RecordTable&) {}
bool save_records(const RecordTable&) { return false; }
void erase_records(RecordTable&) {}
