# The Ansible module that keeps a site's config.tlv at the values wanted, through tlvfile:
# the values and the password go to tlvfile on standard input, its JSON Lines result says
# what was (or, in check mode, would be) written.

DOCUMENTATION = r'''
---
module: tlvconfig
short_description: Keep the parameters of a tlvconfig configuration file (config.tlv)
description:
  - Sets the values of the sixteen parameters that C(tlvconfig) edits in C(config.tlv), through
    the C(tlvfile) program, with its bounds, password rule and file rules.
  - A value is the stored number, as C(tlvfile show --json) prints it; the parameters not
    given keep their bytes. A file that already holds every value is not written, and its
    time stays.
  - When C(tlvfile) refuses a value, nothing is written to the file and the task fails with
    C(tlvfile)'s own words; so does a file that cannot be read or written.
  - The values and the password reach C(tlvfile) on its standard input, never on its
    command line.
author:
  - the tlvconfig authors
requirements:
  - tlvfile on the managed host, of a version whose set and new take --json-lines
options:
  path:
    description:
      - The configuration file, or the site folder that holds it; in a folder the file is
        found without regard to letter case (C(config.tlv) or C(CONFIG.TLV)).
    type: path
    required: true
    aliases: [ dest ]
  values:
    description:
      - The values by short name (C(language), C(sync), C(emergency_timer), C(com_port),
        C(tgi), C(tgg), C(nt), C(ta), C(nv), C(nv_time_share), C(nx1_time_share),
        C(nx2_time_share), C(nc1_time_share), C(nc2_time_share), C(info_rqr)).
      - Each is the stored number as JSON takes it; C(info_rqr) too (C(300) is 012C).
        A string of decimal digits, or C(0x) and hexadecimal digits (C("0x12C")), is taken
        as that number.
      - The password is not given here but with I(password), which Ansible keeps out of its
        output.
    type: dict
    default: {}
  password:
    description:
      - The SYSTEM password, six characters without blanks; letters are upper-cased as the
        screen does.
      - Never shown, in the changes or the diff, nor as a hash; a change of it is reported as
        a change of C(password) only.
    type: str
  create:
    description:
      - Whether a missing file is made, from the values given and the defaults of a new file
        for the rest (in a folder, as C(config.tlv)).
      - When false, a missing file fails the task.
    type: bool
    default: false
  tlvfile:
    description:
      - The tlvfile program to run; by default the one found on the search path.
    type: path
notes:
  - Supports check mode (nothing is written; C(changed) says whether it would be) and diff
    mode (the file before and after as C(tlvfile show) lists it, the password as C(******)).
attributes:
  check_mode:
    support: full
  diff_mode:
    support: full
  platform:
    platforms: posix
'''

EXAMPLES = r'''
- name: Every site's radio parameters
  hosts: sites
  tasks:
    - name: The site's config.tlv holds the fleet's values
      tlvconfig:
        path: /srv/site/config
        values:
          language: 3
          tgi: 9
          info_rqr: "0x12C"
        password: "{{ vault_site_password }}"
        create: true

- name: One value, from a file named exactly
  tlvconfig:
    path: /srv/site/config/CONFIG.TLV
    values:
      com_port: 2
    tlvfile: /opt/tlvconfig/bin/tlvfile
'''

RETURN = r'''
file:
  description: The file as tlvfile names it (in a folder, the name it is stored under).
  returned: when the file was read
  type: str
  sample: /srv/site/config/CONFIG.TLV
created:
  description: Whether the file was (in check mode, would be) made from the defaults.
  returned: when the file was read
  type: bool
  sample: false
changes:
  description:
    - Each value that the write changes (in check mode, would change), in parameter order,
      the stored numbers before and after; for a file made anew, C(old) is null.
    - The password's old and new are C(******).
  returned: always
  type: list
  elements: dict
  sample: [{"name": "tgi", "old": 5, "new": 9}, {"name": "password", "old": "******", "new": "******"}]
refused:
  description: The values tlvfile refused, each its name, the value and tlvfile's message.
  returned: when a value was refused
  type: list
  elements: dict
  sample: [{"name": "tgi", "value": "16", "message": "Entry must be in the range  1 and 15"}]
fault:
  description: The fault that stopped the work on the file, its number and meaning.
  returned: when the file could not be read or written
  type: dict
  sample: {"number": 53, "meaning": "file not found"}
messages:
  description: What tlvfile said on standard error besides the result (a note on the file's length).
  returned: always
  type: list
  elements: str
'''

import json
import os
import re

from ansible.module_utils.basic import AnsibleModule

# The number a value stands for: tlvfile's JSON takes numbers, a playbook's templates give
# strings. Anything else goes to tlvfile as it is, to be refused in its own words.
DECIMAL = re.compile(r'[+-]?[0-9]+\Z')
HEXADECIMAL = re.compile(r'0[xX][0-9A-Fa-f]+\Z')

# tlvfile's statuses with --exit-code that are no failure: nothing to write, written.
DONE = 0
WRITTEN = 3
FILE_NOT_FOUND = 53


def stored_number(value):
    if isinstance(value, str):
        text = value.strip()
        if HEXADECIMAL.match(text):
            return int(text, 16)
        if DECIMAL.match(text):
            return int(text)
    return value


def wanted_document(module):
    document = {}
    for name, value in module.params['values'].items():
        name = str(name)
        if name.lower() == 'password' or name == '1':
            module.fail_json(msg='values: the password is given with the password option, which is kept out of the output')
        document[name] = stored_number(value)
    if module.params['password'] is not None:
        document['password'] = module.params['password']
    return document


def tlvfile_program(module):
    program = module.params['tlvfile']
    if program is None:
        return module.get_bin_path('tlvfile', required=True)
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        module.fail_json(msg='tlvfile: %s is no program that can be run' % program)
    return program


def own_words(stderr):
    """tlvfile's lines on standard error, without its name in front."""
    lines = []
    for line in stderr.splitlines():
        line = line.rstrip()
        if line:
            lines.append(line[len('tlvfile: '):] if line.startswith('tlvfile: ') else line)
    return lines


def run_tlvfile(module, program, command, document):
    """Runs `tlvfile set` or `tlvfile new` on the one file; its status, result and words."""
    path = module.params['path']
    # A name that begins with "-" would be read as an option.
    target = os.path.join('.', path) if path.startswith('-') else path
    args = [program, command, '--json-lines', '--exit-code', '-f', target, '--json', '-']
    if module.check_mode:
        args.append('-n')
    if module._diff:
        args.append('--diff')
    rc, out, err = module.run_command(args, data=json.dumps(document), binary_data=True,
                                      expand_user_and_vars=False, check_rc=False)
    result = None
    for line in out.splitlines():
        try:
            item = json.loads(line)
        except ValueError:
            continue
        if isinstance(item, dict) and 'file' in item:
            result = item
            break
    return rc, result, own_words(err)


def fail(module, rc, result, words):
    details = {}
    for key in ('file', 'refused', 'fault'):
        if result and key in result:
            details[key] = result[key]
    refused = (result or {}).get('refused') or []
    if refused:
        # Each refusal in tlvfile's words, named by its file rather than by standard input.
        message = '\n'.join('%s: %s%s: %s' % (result['file'], item.get('name'),
                                              ' ' + item['value'] if item.get('value') and item.get('name') != 'password' else '',
                                              item.get('message'))
                            for item in refused)
    elif words:
        message = '\n'.join(words)
    elif result and 'fault' in result:
        message = '%s: fault %s (%s)' % (result['file'], result['fault'].get('number'), result['fault'].get('meaning'))
    else:
        message = 'tlvfile ended with status %d' % rc
    if result is None:
        message += '\n(no result from tlvfile: the module needs a tlvfile whose set and new take --json-lines)'
    module.fail_json(msg=message, rc=rc, changes=[], messages=words, **details)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            path=dict(type='path', required=True, aliases=['dest']),
            values=dict(type='dict', default={}),
            password=dict(type='str', no_log=True),
            create=dict(type='bool', default=False),
            tlvfile=dict(type='path'),
        ),
        supports_check_mode=True,
    )
    document = wanted_document(module)
    program = tlvfile_program(module)

    rc, result, words = run_tlvfile(module, program, 'set', document)
    missing = result is not None and result.get('fault', {}).get('number') == FILE_NOT_FOUND
    if missing and module.params['create']:
        rc, result, words = run_tlvfile(module, program, 'new', document)
    if rc not in (DONE, WRITTEN) or result is None or 'fault' in result or 'refused' in result:
        fail(module, rc, result, words)

    changes = result.get('changes', [])
    outcome = dict(
        changed=bool(result.get('written')),
        file=result['file'],
        created=bool(result.get('created', False)),
        changes=changes,
        messages=words,
    )
    if module._diff and 'after' in result:
        existed = result.get('before') is not None
        password_changed = existed and any(change.get('name') == 'password' for change in changes)
        outcome['diff'] = dict(
            before_header=result['file'] if existed else '%s (none yet)' % result['file'],
            after_header=result['file'] + (' (the password changed)' if password_changed else ''),
            before=result.get('before') or '',
            after=result['after'],
        )
    module.exit_json(**outcome)


if __name__ == '__main__':
    main()
