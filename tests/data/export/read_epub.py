#!/usr/bin/env python3
"""Reads an EPUB the way a reader does (container, package, spine, navigation) and prints what it
found as JSON: the first ZIP entry, the metadata, the table of contents and each chapter's heading and
paragraphs."""
import json
import sys
import xml.etree.ElementTree as ET
import zipfile

XHTML = '{http://www.w3.org/1999/xhtml}'
NS = {'opf': 'http://www.idpf.org/2007/opf', 'dc': 'http://purl.org/dc/elements/1.1/',
      'c': 'urn:oasis:names:tc:opendocument:xmlns:container'}


def text(element):
    return ''.join(element.itertext())


def main(path):
    book = zipfile.ZipFile(path)
    first = book.infolist()[0]
    container = ET.fromstring(book.read('META-INF/container.xml'))
    opf_path = container.find('.//c:rootfile', NS).get('full-path')
    base = opf_path.rsplit('/', 1)[0] + '/' if '/' in opf_path else ''
    package = ET.fromstring(book.read(opf_path))
    items = {item.get('id'): item for item in package.find('opf:manifest', NS)}
    metadata = package.find('opf:metadata', NS)

    def meta(name):
        found = metadata.find(name, NS)
        return found.text if found is not None else None

    chapters = []
    for ref in package.find('opf:spine', NS):
        document = ET.fromstring(book.read(base + items[ref.get('idref')].get('href')))
        heading = document.find(f'.//{XHTML}h1')
        if heading is None:
            continue  # the cover
        chapters.append({'heading': text(heading),
                         'paragraphs': [text(p) for p in document.iter(f'{XHTML}p')]})
    nav_item = next(item for item in items.values() if 'nav' in (item.get('properties') or '').split())
    nav = ET.fromstring(book.read(base + nav_item.get('href')))
    print(json.dumps({
        'first': first.filename,
        'firstStored': first.compress_type == zipfile.ZIP_STORED,
        'firstExtra': len(first.extra),
        'mimetype': book.read('mimetype').decode('ascii'),
        'title': meta('dc:title'), 'creator': meta('dc:creator'),
        'language': meta('dc:language'), 'identifier': meta('dc:identifier'),
        'cover': any('cover-image' in (item.get('properties') or '') for item in items.values()),
        'toc': [text(a) for a in nav.iter(f'{XHTML}a')],
        'chapters': chapters,
    }, ensure_ascii=False))


if __name__ == '__main__':
    main(sys.argv[1])
