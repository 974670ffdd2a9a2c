# Validates a results record against the published schema with Debian's python3-jsonschema:
#   /usr/bin/python3 validate-record.py SCHEMA RECORD
# Prints one line per problem (the path in the record, then what is wrong) and exits 1 when there
# is any; exits 0 and prints nothing for a valid record.
import json
import sys

import jsonschema

with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
with open(sys.argv[2], encoding="utf-8") as f:
    record = json.load(f)
validator = jsonschema.Draft202012Validator(schema)
problems = sorted(validator.iter_errors(record), key=lambda e: [str(p) for p in e.absolute_path])
for problem in problems:
    print("/".join(str(p) for p in problem.absolute_path) + ": " + problem.message)
sys.exit(1 if problems else 0)
