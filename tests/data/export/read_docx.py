#!/usr/bin/env python3
"""Opens a DOCX with python-docx and prints as JSON its core properties, the first-line indent of the
body style and every paragraph with its style name and whether it starts a new page."""
import json
import sys

import docx


def main(path):
    document = docx.Document(path)
    normal = document.styles['Normal'].paragraph_format
    print(json.dumps({
        'title': document.core_properties.title,
        'author': document.core_properties.author,
        'firstLineIndent': normal.first_line_indent or 0,
        'paragraphs': [{'style': p.style.name, 'text': p.text,
                        'pageBreakBefore': bool(p.paragraph_format.page_break_before)}
                       for p in document.paragraphs],
    }, ensure_ascii=False))


if __name__ == '__main__':
    main(sys.argv[1])
