#pragma once
// Notes made many at a time, without a window. A carnê (carne.h) turns the note typed in the
// entry window into one note per instalment, each with its own number, due date and amount;
// a CSV file (csvreader.h) gives one note per row, read a row at a time: its bytes decoded
// (textdecoding.h), split into records (csvrecords.h), its amounts read in Brazilian
// notation (csvamount.h). Both write the texts exactly as the entry window would
// (notevalues.h): the long due date and one blank, the figure of "%n", the words of
// ExtensoValor. The report layer then lays the notes out on pages.
#include "carne.h"
#include "csvamount.h"
#include "csvreader.h"
#include "notevalues.h"
