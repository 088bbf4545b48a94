#pragma once
// Reading back what a page says: the text layer of a PDF, through pdftotext (poppler-utils).
#include <QString>

// Blanks and line breaks folded into one blank; empty when the file cannot be read.
QString pdfText(const QString &fileName);
// Every blank and line break removed, for comparing texts whose layout may break lines.
QString withoutBlanks(QString text);
