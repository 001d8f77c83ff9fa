#pragma once
// The date format of the Date columns (article list, outbox list): the
// short date with the time, analysed once and again after the date
// settings changed.
class DateFmtSpec;

const DateFmtSpec& GetListDateFmt();
// The date settings changed: the next GetListDateFmt analyses anew.
void InvalidateListDateFmt();
