// Every page's text of a PDF as pdf.js finds it (Debian's libjs-pdf under Node): the strings
// of its text items joined as they come, a line break where an item ends its line, pages
// apart by form feeds.   node pdftext.js FILE.pdf
'use strict';
const fs = require('fs');
const pdfjs = require('/usr/share/javascript/pdf/build/pdf.js');

(async () => {
    const data = new Uint8Array(fs.readFileSync(process.argv[2]));
    const document = await pdfjs.getDocument({data, disableFontFace : true, verbosity : 0}).promise;
    for (let number = 1; number <= document.numPages; number++) {
        const page = await document.getPage(number);
        const content = await page.getTextContent();
        process.stdout.write(content.items.map((item) => item.str + (item.hasEOL ? '\n' : '')).join('') +
                             '\f');
    }
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
