// Until the section reader's tests land, the folder has this one empty source.
