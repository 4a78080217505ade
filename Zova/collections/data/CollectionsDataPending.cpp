// Until the section reader lands, the library has this one empty source.
