#!/ usr / bin / python3
"""Every page's text of a PDF as pypdf extracts it, pages apart by form feeds.
    pdftext.py FILE.pdf"""
import sys

import pypdf

for page in pypdf.PdfReader(sys.argv[1]).pages:
    sys.stdout.write(page.extract_text() + "\f")
